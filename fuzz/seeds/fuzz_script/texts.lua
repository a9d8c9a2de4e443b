local s = ' ' for i = 1, 16 do s = s .. s end
tonumber(s) tonumber('zz', 36)
local c = '-' for i = 1, 16 do c = c .. c end
load(function() return c end)
print(1, 'a', nil, setmetatable({}, {__tostring = function() return 'T' end}))
while true do print(s) end
