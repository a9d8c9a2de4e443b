-- World 4, the second start: the dream shows a moonlit path.
local adv = g_ADVObject

enter(Kaliso, POS_LEFT, 4)
local picture = adv:getCharDrawObjByPos(POS_LEFT)
if picture then
    picture:SetAlpha(160)
end
adv:playSE(SE_MOON)
adv:message(Kaliso, "I can hear the moon humming.", 4)
adv:message(Kaliso, "It must be close.", 1)
