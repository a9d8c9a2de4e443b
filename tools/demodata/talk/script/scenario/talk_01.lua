-- World 1, before the boss: Marin blocks the way.
local adv = g_ADVObject

adv:changeBGM(MUSIC_TALK)
enter(Kaliso, POS_LEFT, 0)
adv:setMirror(POS_RIGHT, true)
enter(Marin, POS_RIGHT, 0)
adv:messageWithVoice(Marin, "Nobody passes the forest gate today.", 1, 0)
adv:messageWithVoice(Kaliso, "Not even someone chasing the moon?", 3, 3)
adv:message(Marin, "Especially not her.", 1)
restoreBossStageMusic(1)
adv:messageWithVoice(Kaliso, "Then we settle it the quick way.", 4, 2)
