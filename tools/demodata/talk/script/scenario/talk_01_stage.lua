-- World 1, on the way: a sign in the woods.
local adv = g_ADVObject

adv:drawBG(1)
enter(Kaliso, POS_LEFT, 0)
adv:message(Kaliso, "Someone carved a moon into this tree.")
adv:wait(30)
adv:message(Kaliso, "It points deeper into the forest.", 5)
