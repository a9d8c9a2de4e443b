local g = g_ADVObject
g:message("A", "hi")
g:wait(3)
local t = {}
for i = 1, 10 do t[i] = i end
x = load("return 1")()
