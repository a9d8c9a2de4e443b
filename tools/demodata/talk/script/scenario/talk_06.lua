-- World 6, before the last boss. The music changes three times, so a skipped scene still
-- ends on the stage's own music.
local adv = g_ADVObject

adv:changeBGM(MUSIC_TALK)
enter(Kaliso, POS_LEFT, 3)
adv:messageWithVoice(Kaliso, "So you are the one who stole the moon.", 8, 3)
adv:changeBGM(MUSIC_EPILOGUE)
adv:messageNoName("A laugh fills the throne room.")
restoreBossStageMusic(6)
adv:message(Kaliso, "Give it back!", 2)
