for i = 1, 3 do
  if i == 2 then goto continue end
  while true do break end
  ::continue::
end
do ::top:: local n = 0 n = n + 1 if n < 3 then goto top end end
repeat local y = 1 until y
