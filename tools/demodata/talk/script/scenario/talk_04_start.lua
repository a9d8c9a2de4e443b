-- World 4, the start: a dream begins. Fast-forward stops here until its key is let go.
local adv = g_ADVObject

adv:stopFast()
adv:messageNoName("Everything turns soft and sweet.")
enter(Kaliso, POS_LEFT, 4)
adv:message(Kaliso, "Is this... a dream?", 4)
