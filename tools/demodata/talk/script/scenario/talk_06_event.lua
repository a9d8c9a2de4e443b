-- World 6, an event in the halls: footsteps, then Marin.
local adv = g_ADVObject

enter(Kaliso, POS_LEFT, 3)
adv:messageNoName("Footsteps echo down the hall.")
adv:wait(60)
adv:setMirror(POS_RIGHT, false)
enter(Marin, POS_RIGHT, 2)
adv:messageWithVoice(Marin, "I came to help. Do not make it a habit.", 3, 2)
adv:message(Kaliso, "Thanks, Marin.", 1)
