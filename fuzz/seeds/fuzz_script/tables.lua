local t = {5, 3, 1}
table.sort(t, function(a, b) return a > b end)
table.insert(t, 1, 0) table.remove(t)
local p = setmetatable({}, {__index = t, __newindex = t, __len = function() return #t end})
table.move(p, 1, 2, 3)
local s = table.concat(p, ",") .. select('#', table.unpack(p))
