-- World 6, a third event: the throne room door.
local adv = g_ADVObject

enter(Kaliso, POS_LEFT, 3)
adv:setMirror(POS_LEFT, true)
adv:active(Kaliso, POS_LEFT, 3)
adv:message(Kaliso, "Behind this door...", 3)
adv:setMirror(POS_LEFT, false)
adv:message(Kaliso, "Here goes.", 2)
