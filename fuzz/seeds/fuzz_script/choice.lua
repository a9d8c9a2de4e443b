local g = g_ADVObject
g:setSelectMessage({"left", "right"})
local picked = g:getSelectResult()
g:clearSelectMessage()
g:setAutoMode(true, 1, 1, 1)
g:message("A", picked == 0 and "left" or "right")
