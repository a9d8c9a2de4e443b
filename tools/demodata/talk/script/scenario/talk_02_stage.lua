-- World 2, on the way: a picture left in the sand.
local adv = g_ADVObject

adv:createCache("talk/img/demo_board.png")
local picture = adv:CreateImage("talk/img/demo_board.png")
adv:ReleaseImage(picture)
local board = adv:drawImage(5, "talk/img/demo_board.png", CADVPoint(440, 120), CADVRect(0, 0, 400, 240), false)
board:SetSrcRect():set(0, 0, 400, 240, 1.0)
board:SetAlpha(200)
enter(Kaliso, POS_LEFT, 0)
adv:message(Kaliso, "A map drawn on a board...\nthe moon is east of here.", 1)
board:SetDelete(1)
adv:message(Kaliso, "The tide took it. East, then.", 0)
