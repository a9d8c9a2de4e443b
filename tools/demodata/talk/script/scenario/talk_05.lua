-- World 5, a talk spot in the snow.
local adv = g_ADVObject

adv:messageNoName("Snow falls without a sound.", 0)
enter(Kaliso, POS_LEFT, 3)
adv:messageWithVoice(Kaliso, "Brr. The moon picked a cold place to hide.", 7, 3)
