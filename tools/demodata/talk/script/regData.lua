-- The talk characters, registered once at start-up from their folders' setting files. After
-- this each name can be written bare (Kaliso for "Kaliso").
g_ADVObject:regChara("Kaliso", "talk/chara/kaliso", "Kaliso")
g_ADVObject:regChara("Marin", "talk/chara/marin/", "Marin")
g_ADVObject:regChara("Aqua", "talk/chara/aqua", "Aqua")
