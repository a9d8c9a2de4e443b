-- World 3, after the boss: Aqua leaves first.
local adv = g_ADVObject

adv:changeBGM(MUSIC_TALK)
enter(Kaliso, POS_LEFT, 1)
adv:inactive(Marin, POS_RIGHT, 2)
adv:inactive(Aqua, POS_RIGHT_BACK, 5)
adv:message(Aqua, "I need a nap after that.", 5)
adv:deleteChara(Aqua)
adv:message(Marin, "She always says that.", 3)
restoreBossStageMusic(3)
adv:message(Kaliso, "Rest well, both of you.", 1)
