#!/usr/bin/env bash
# Start-up failures that speak: nodisplay.sh <kaliso2 binary>
# Without a display, with a video driver that cannot start and with one without OpenGL, the game
# ends within seconds with exit code 2, saying why on standard error and in its log, and writes
# no save. Needs no display: it takes the display away.
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game.sh"

shown_on_failure="$work/err"
# A display that no server answers, whatever else runs on the machine: the test holds the port it
# names (unanswered_display.py) to its end, when the pipe to the holder closes.
coproc holder { exec python3 "$here/unanswered_display.py"; }
pids="$pids $holder_PID"
read -r -t "$limit" -u "${holder[0]}" display || fail "no display held"
# Each case: the environment, then the start of the reason given.
cases=(
  "-u SDL_VIDEODRIVER|no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)"
  "-u SDL_VIDEODRIVER DISPLAY=$display|no display to open the window on (DISPLAY=$display)"
  "SDL_VIDEODRIVER=x11 DISPLAY=$display|the video driver could not start: x11 not available (DISPLAY=$display)"
  "SDL_VIDEODRIVER=dummy|the window could not be made (video driver dummy): "
)
for c in "${cases[@]}"; do
  settings=${c%%|*}
  reason=${c#*|}
  rm -rf "$work/save" "$work/err"
  # shellcheck disable=SC2086 # the settings are words for env
  start_game "$work/err" -u DISPLAY -u WAYLAND_DISPLAY $settings
  wait_end "$game"
  [ "$code" -eq 2 ] || fail "$settings: exit code $code, not 2"
  grep -qF "kaliso2: The game cannot start: $reason" "$work/err" || fail "$settings: standard error does not say: $reason"
  grep -qF "error: kit start-up failed: $reason" "$work/save/Log.txt" || fail "$settings: the log does not say: $reason"
  for name in save.dat globalsave.dat resultsave2.dat; do
    [ -e "$work/save/$name" ] && fail "$settings: save/$name was written"
  done
  echo "ok: $settings: exit code 2, $reason"
done
