-- World 1, second stage: Marin turns up again.
local adv = g_ADVObject

enter(Kaliso, POS_LEFT_BACK, 0)
adv:inactive(Marin, POS_RIGHT, 0)
adv:message(Marin, "The bridge ahead is out. Try the vines.", 0)
adv:message(Kaliso, "Vines it is.", 1)
