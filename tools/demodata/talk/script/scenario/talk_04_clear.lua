-- World 4, the dream orb: wake up or stay.
local adv = g_ADVObject

enter(Kaliso, POS_LEFT, 4)
adv:message(Kaliso, "The orb is warm.", 4)
local stay = ask({ "Wake up", "Keep dreaming" })
if stay == 1 then
    adv:message(Kaliso, "Just a little longer...", 4)
end
adv:message(Kaliso, "No, the moon is waiting.", 1)
