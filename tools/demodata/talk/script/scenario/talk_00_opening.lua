-- The opening: Kaliso wakes at the hub and Aqua shows her the way. It also shows what the
-- talk screen can do: ruby, condensed, sized and coloured text, pauses, line feeds, a
-- background, a picture with an effect chain, the ending window and a screen transition.
-- Its long lines break by line feeds: the window wraps a line at whatever letter reaches its
-- edge, inside a word as readily as between two. It asks nothing: the talk screen draws no
-- choices, so a question would wait for an up or down the player cannot know to press. Nor
-- does it show an icon: the game gives none a picture, so one would leave an empty gap; the
-- star is a letter of the font.
local adv = g_ADVObject
local screen = g_QuellmoorADVObject

cWipeManagerObj:WipeSet(WipePaternNum.Blank)
adv:drawBG(3)
adv:messageNoName("A quiet morning over the island.\nThe festival lanterns are still warm.")
enter(Kaliso, POS_LEFT, 0)
adv:messageWithVoice(Kaliso, "Mm... did I sleep through the whole <rubi:まつり>festival</rubi>?", 1, 0)
enter(Aqua, POS_RIGHT, 0)
adv:messageWithVoice(Aqua, "You did! The <red>moon</red> left without you, Kaliso……", 1, 1)

-- The map of the worlds slides down, sways, and pulses three times.
local board = adv:drawImage(8, "talk/img/demo_board.png", CADVPoint(440, 80), CADVRect(0, 0, 400, 240), false)
local pulse = DrawEffect()
pulse:color(0, 10, -80, 0)
pulse:color(10, 10, 80, 0)
local show = DrawEffect()
show:alpha(0, 0, -255, 0)
show:alpha(0, 20, 255, 0)
show:move(0, 20, 0, 40, 0)
show:rotate(20, 15, 0.15, 0)
show:rotate(35, 15, -0.15, 0)
show:loop(50, 3, pulse)
board:SetDrawEffect(show)
cCharacterManagerObj:CreateEffect(640, 300, 28, 3, 0xC000, 0, 255, 0, 1, 0, 0)
adv:message(Aqua, "Here、 look: every <tume>world door</tume> on one map!", 1)
-- While the scene is skipped the picture is a stand-in without a source rectangle.
if board.SetSrcRect then board:SetSrcRect():set(0, 0, 200, 120, 2) end
adv:active(Kaliso, nil, 2)
adv:message(Kaliso, "Then I will fetch it back, <size:12>quietly</size>, <color:0x7F80FF80>surely</color>, <red>★</red>\nand home before the lanterns go cold.", 2)
local fade = DrawEffect()
fade:alpha(0, 20, -255, 0)
board:SetDrawEffect(fade)
board:SetDelete(20)
adv:message(Aqua, "Through the doors of the hub,\none world after another.", 0)

-- The ending window fades in with the text a little higher, then the scene goes back.
adv:deleteAllChara()
screen:setEndingMode(20)
screen:setMessagePos(318, 500)
adv:messageNoName("…and so the chase after the moon began。")
screen:setDefaultMode(20)
enter(Kaliso, POS_LEFT, 1)
adv:messageWithVoice(Kaliso, "Right. Off I go!", 2, 1)
