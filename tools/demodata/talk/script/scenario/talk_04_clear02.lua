-- World 4, after the dream: everyone gone, Kaliso alone.
local adv = g_ADVObject

enter(Kaliso, POS_LEFT, 6)
adv:inactive(Marin, POS_RIGHT, 1)
adv:message(Marin, "Wake up, sleepyhead!", 1)
adv:deleteAllChara()
adv:messageNoName("The dream fades.")
enter(Kaliso, POS_LEFT, 7)
adv:message(Kaliso, "Was Marin really there?", 7)
