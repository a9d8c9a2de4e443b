-- World 5, after the boss.
local adv = g_ADVObject

adv:changeBGM(MUSIC_EPILOGUE)
enter(Kaliso, POS_LEFT, 2)
adv:message(Kaliso, "Phew. The snow is melting already.", 2)
restoreBossStageMusic(5)
adv:message(Kaliso, "One world left.", 1)
