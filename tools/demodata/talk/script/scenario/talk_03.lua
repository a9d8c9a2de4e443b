-- World 3, before the boss: Marin and Aqua together.
local adv = g_ADVObject

adv:changeBGM(MUSIC_TALK)
enter(Kaliso, POS_LEFT, 0)
adv:inactive(Marin, POS_RIGHT, 0)
adv:inactive(Aqua, POS_RIGHT_BACK, 0)
adv:messageWithVoiceMulti("Marin;Aqua", "Two of us this time!", 2, { 1, 2 })
adv:messageWithVoice(Kaliso, "Twice the trouble, twice the fun.", 6, 2)
restoreBossStageMusic(3)
adv:messageMulti("Marin;Aqua", "Here we come!", { 0, 0 })
