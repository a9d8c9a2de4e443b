-- World 1, after the boss.
local adv = g_ADVObject

adv:changeBGM(MUSIC_TALK)
enter(Kaliso, POS_LEFT, 0)
adv:inactive(Marin, POS_RIGHT, 2)
adv:message(Marin, "All right, all right. You win.", 2)
adv:messageMulti("Kaliso;Marin", "Truce, then!", { 1, 3 })
restoreBossStageMusic(1)
adv:message(Kaliso, "On to the next world.", 1)
