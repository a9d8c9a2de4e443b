-- World 2, after the boss: told at Aqua's own pace.
local adv = g_ADVObject

adv:changeBGM(MUSIC_EPILOGUE)
enter(Aqua, POS_RIGHT, 5)
enter(Kaliso, POS_LEFT, 1)
adv:setAutoMode(true, 2, 20, 60)
adv:message(Aqua, "Fine. The sun is setting anyway.", 5)
adv:message(Aqua, "The moon went over the mountains.", 3)
adv:setAutoMode(false)
restoreBossStageMusic(2)
adv:message(Kaliso, "Thank you, Aqua!", 1)
