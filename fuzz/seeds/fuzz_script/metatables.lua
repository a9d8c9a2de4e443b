local Base = {} Base.__index = Base
local Derived = setmetatable({}, {__index = Base, __call = function(c, v) return setmetatable({v = v}, c) end})
Derived.__index = Derived
local d = Derived(1)
setmetatable(Derived, {__add = function() return 1 end, __eq = function() return true end})
local x = Derived + 1 local y = #Derived local z = tostring(Derived) local w = Derived == Base
for k in pairs(Derived) do end for i in ipairs(Derived) do end
pcall(function() Derived.__mode = 'k' end) pcall(rawset, Derived, '__mode', 'k')
pcall(setmetatable, {}, {__mode = 'k'})
local w = getmetatable(Derived)
