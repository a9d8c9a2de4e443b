-- World 6, a second event: Aqua catches up.
local adv = g_ADVObject

enter(Kaliso, POS_LEFT, 1)
enter(Aqua, POS_RIGHT_BACK, 1)
adv:message(Aqua, "Wait for me!", 1)
adv:messageMulti("Kaliso;Aqua", "Together, then.", { 1, 0 })
