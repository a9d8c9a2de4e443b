-- World 6, after the last boss: the moon comes home.
local adv = g_ADVObject

adv:changeBGM(MUSIC_EPILOGUE)
enter(Kaliso, POS_LEFT, 1)
enter(Marin, POS_RIGHT, 1)
adv:inactive(Aqua, POS_RIGHT_BACK, 1)
adv:setAutoMode(true)
adv:messageWithVoiceMulti("Kaliso;Marin;Aqua", "The moon is back!", 9, { 1, 1, 1 })
adv:setAutoMode(false)
restoreBossStageMusic(6)
adv:message(Kaliso, "Let us go home.", 1)
