#!/usr/bin/env bash
# Start-up failures that speak: nodisplay.sh <kaliso2 binary>
# Without a display, with a video driver that cannot start and with one without OpenGL, the game
# ends within seconds with exit code 2, saying why on standard error and in its log, and writes
# no save. Needs no display: it takes the display away.
set -u
binary=$1
limit=20  # seconds for the game to end

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -f "$work/err" ]; then echo "-- standard error:"; cat "$work/err"; fi
  if [ -f "$work/save/Log.txt" ]; then echo "-- kit log:"; cat "$work/save/Log.txt"; fi
  exit 1
}

cp "$binary" "$work/kaliso2"
mkdir "$work/data"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
# Each case: the environment, then what the reason says.
cases=(
  "-u SDL_VIDEODRIVER|no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)"
  "-u SDL_VIDEODRIVER DISPLAY=:898|no display to open the window on (DISPLAY=:898)"
  "SDL_VIDEODRIVER=x11 DISPLAY=:898|the video driver could not start: x11 not available"
  "SDL_VIDEODRIVER=dummy|the window could not be made (video driver dummy): "
)
for c in "${cases[@]}"; do
  settings=${c%%|*}
  reason=${c#*|}
  rm -rf "$work/save" "$work/err"
  # shellcheck disable=SC2086 # the settings are words for env
  (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY $settings ./kaliso2 2>"$work/err") &
  pid=$!
  for ((i = 0; i < limit * 10; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$settings: the game did not end within ${limit}s"
  wait "$pid"
  code=$?
  pid=
  [ "$code" -eq 2 ] || fail "$settings: exit code $code, not 2"
  grep -qF "kaliso2: The game cannot start: $reason" "$work/err" || fail "$settings: standard error does not say: $reason"
  grep -qF "error: kit start-up failed: $reason" "$work/save/Log.txt" || fail "$settings: the log does not say: $reason"
  for name in save.dat globalsave.dat resultsave2.dat; do
    [ -e "$work/save/$name" ] && fail "$settings: save/$name was written"
  done
  echo "ok: $settings: exit code 2, $reason"
done
