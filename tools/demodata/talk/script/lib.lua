-- Helpers shared by the demo talk scenes. The engine runs this file once at start-up,
-- before regData.lua; what it defines stays for every scene.

-- The four places a character can stand: two on the left, two on the right.
POS_LEFT = 0
POS_LEFT_BACK = 1
POS_RIGHT = 2
POS_RIGHT_BACK = 3

-- Music ids of the game's music table.
MUSIC_TALK = 21
MUSIC_EPILOGUE = 22

-- The music of each world's boss stage in the demo data: a boss scene plays its own music
-- and gives the stage's back before it ends.
BOSS_STAGE_MUSIC = { [1] = 21, [2] = 22, [3] = 23, [5] = 25, [6] = 26 }

-- Talk sounds: 0 a hit, 1 the moon, 2 a new magic.
SE_HIT = 0
SE_MOON = 1
SE_MAGIC = 2

-- Places a character and lets her speak first.
function enter(name, position, face)
    g_ADVObject:active(name, position, face)
end

-- Puts the stage's own music back.
function restoreBossStageMusic(world)
    g_ADVObject:changeBGM(BOSS_STAGE_MUSIC[world])
end
