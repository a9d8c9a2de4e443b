# Sourced by the scripts that start the real game on the X display.
#
# The X server resets when its last client leaves, and a window opened during the reset finds no
# display (the game then ends saying so; it never runs windowless): a script holds a connection
# of its own from before the game starts to its end. hold_display returns once it holds one.
display_holder=
hold_display() {
  local i
  for ((i = 0; i < 50; ++i)); do
    xprop -root -spy >/dev/null 2>&1 &
    display_holder=$!
    sleep 0.1
    kill -0 "$display_holder" 2>/dev/null && return 0
    wait "$display_holder" 2>/dev/null
  done
  display_holder=
  return 1
}
release_display() {
  if [ -n "$display_holder" ]; then kill "$display_holder" 2>/dev/null; fi
  display_holder=
}
