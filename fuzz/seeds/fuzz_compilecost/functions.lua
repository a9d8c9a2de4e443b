local u, v = 1, 2
local function f(a, ...) local w = u + v return function() return a + w + u, ... end end
local t = {f = f, [1] = 2, 3; 'x'}
function t.g(self) return self end
function t:h(x) return self.g(x) end
return f(1)(2), t:h(3)
