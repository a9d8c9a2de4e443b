-- A hidden talk spot: Kaliso finds a star fragment's note.
local adv = g_ADVObject

enter(Kaliso, POS_LEFT, 5)
adv:playSE(SE_MAGIC)
adv:message(Kaliso, "A note: seven fragments make a star.", 5)
