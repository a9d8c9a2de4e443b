-- World 6, a talk spot at the castle gate.
local adv = g_ADVObject

enter(Kaliso, POS_LEFT, 2)
adv:message(Kaliso, "The castle on the moon's shadow.", 2)
adv:message(Kaliso, "Whoever took the moon lives here.", 3)
