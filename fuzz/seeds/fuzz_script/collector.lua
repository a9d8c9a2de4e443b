collectgarbage('stop') collectgarbage('setpause', 0) collectgarbage('setstepmul', 1e9)
while true do local x = {} end
