local a, b = 1, 2
local x = a and b or not a and (b or a) and a == 1 or b ~= 2
if a then x = 1 elseif b then x = 2 elseif a and b then x = 3 else x = 4 end
