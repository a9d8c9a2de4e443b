-- The opening: Kaliso wakes at the hub and Aqua shows her the way.
local adv = g_ADVObject

adv:messageNoName("A quiet morning over the island.")
enter(Kaliso, POS_LEFT, 0)
adv:messageWithVoice(Kaliso, "Mm... did I sleep through the whole festival?", 1, 0)
enter(Aqua, POS_RIGHT, 0)
adv:messageWithVoice(Aqua, "You did! The moon left without you, Kaliso.", 1, 1)
adv:active(Kaliso, nil, 2)
adv:message(Kaliso, "Then I will go and fetch it back.", 2)
if ask({ "Head out now", "Ask Aqua the way first" }) == 1 then
    adv:message(Aqua, "Through the doors of the hub, one world after another.", 0)
end
adv:messageWithVoice(Kaliso, "Right. Off I go!", 2, 1)
