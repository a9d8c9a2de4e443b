local function f() pcall(f) xpcall(f, function(m) return m end) end
pcall(f)
xpcall(error, function() while true do end end)
load(function() while true do end end)
