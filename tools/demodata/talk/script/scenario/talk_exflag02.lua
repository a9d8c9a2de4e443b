-- A second hidden talk spot: Aqua is fishing.
local adv = g_ADVObject

enter(Aqua, POS_RIGHT, 3)
adv:message(Aqua, "Shh. The fish are almost biting.", 3)
adv:playSE(SE_HIT)
adv:message(Aqua, "...Or not.", 4)
