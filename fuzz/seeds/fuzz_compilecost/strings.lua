local s = 'scene_00001_kaliso_talked_flag_001' .. "scene_00002_kaliso_talked_flag_002"
-- a comment
--[==[ a long ]] comment ]==]
return s
