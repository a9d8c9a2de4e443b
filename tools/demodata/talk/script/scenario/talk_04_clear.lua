-- World 4, the dream orb: she would stay a little longer, and wakes.
local adv = g_ADVObject

enter(Kaliso, POS_LEFT, 4)
adv:message(Kaliso, "The orb is warm.", 4)
adv:message(Kaliso, "Just a little longer...", 4)
adv:message(Kaliso, "No, the moon is waiting.", 1)
