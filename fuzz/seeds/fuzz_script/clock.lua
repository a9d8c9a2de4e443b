local s = '\0' for i = 1, 20 do s = s .. s end
local t = {} for i = 1, 100 do t[i] = s end
table.sort(t)
while true do if s < s then end end
