-- A hidden talk spot: Kaliso finds a star fragment's note and reads all of it, more lines
-- than the backlog keeps.
local adv = g_ADVObject

enter(Kaliso, POS_LEFT, 5)
adv:playSE(SE_MAGIC)
adv:message(Kaliso, "A note: seven fragments make a star.", 5)
enter(Marin, POS_RIGHT, 0)
local lines = {
    "The first fragment sleeps where the river bends.",
    "The second hides above the clouds\nof the second world.",
    "The third is guarded by something\nwith many teeth.",
    "The fourth is in a box that is not a box.",
    "The fifth rolls; follow the sound of bells.",
    "The sixth is cold to the touch.",
    "The seventh is the one you already carry.",
}
for i, line in ipairs(lines) do
    adv:message(Kaliso, line, 5)
    adv:message(Marin, "Line " .. i .. " of " .. #lines .. ". Read on.", 0)
end
adv:messageWithVoice(Marin, "Press up to read it all again.", 2, 1)
adv:message(Kaliso, "I will.", 5)
