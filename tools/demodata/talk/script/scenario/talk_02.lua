-- World 2, before the boss: the ground shakes before Aqua appears.
local adv = g_ADVObject

adv:changeBGM(MUSIC_TALK)
enter(Kaliso, POS_LEFT, 3)
adv:messageNoName("The ground rumbles.")
adv:waitMust(45)
enter(Aqua, POS_RIGHT, 4)
adv:messageWithVoice(Aqua, "This beach is mine while the sun is up.", 2, 4)
restoreBossStageMusic(2)
adv:messageWithVoice(Kaliso, "Sorry, I am only passing through!", 5, 3)
