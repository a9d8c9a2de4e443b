while true do g_ADVObject:wait(1) end
