#!/usr/bin/env bash
# Smoke test of the real game: smoke.sh <kaliso2 binary> term|hup|close
# Starts the game from a copy in a temporary folder, waits for its 1280 x 720 window and its frames
# running, paced at 60 a second at most, then ends it by SIGTERM, by SIGHUP (a closed terminal)
# or by the window's close button and expects exit code 0, the saves its shutdown writes, and
# the log ending as the game's own end leaves it: its own exit taken for no library's.
binary=$1
how=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game.sh"
need_display
hold_display

shown_on_failure="$work/err.txt"
start_game "$work/err.txt"
pid=$game
wait_window "$pid"

geometry=$(xwininfo -id "$wid")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 1280 ] && [ "$height" = 720 ] || fail "window is ${width}x${height}, not 1280x720"

# The caption shows the measured rate once a second (the first reading counts from the
# program's start). Sampled once a second: three samples in a row within 1..65, frames that run and
# are paced (unpaced, they run at hundreds a second). How near 60 a machine comes is its speed
# (bench_frame measures a frame's cost): a starved machine under the sanitizers runs some 50.
good=0
title=
for ((i = 0; i < limit && good < 3; ++i)); do
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the game ended while running"
  title=$(xdotool getwindowname "$wid" 2>/dev/null)
  echo "caption: $title"
  if [[ "$title" =~ ^PIMOLETA\ GALES2\ -ver1\.01-\ FPS\[([0-9]+)\]$ ]] &&
     [ "${BASH_REMATCH[1]}" -ge 1 ] && [ "${BASH_REMATCH[1]}" -le 65 ]; then
    good=$((good + 1))
  else
    good=0
  fi
done
[ "$good" -ge 3 ] || fail "the caption did not show 1 to 65 frames per second (last: \"$title\")"
kill -0 "$pid" 2>/dev/null || fail "the game is not running"

case "$how" in
  term) kill -TERM "$pid" ;;
  hup) kill -HUP "$pid" ;;
  close) python3 "$here/close_window.py" "$wid" || fail "could not ask the window to close" ;;
  *) fail "unknown way to end: $how" ;;
esac

wait_end "$pid"
[ "$code" -eq 0 ] || fail "exit code $code"
for name in save.dat globalsave.dat resultsave2.dat; do
  [ -f "$work/save/$name" ] || fail "no save/$name: the game ended without its shutdown"
done
[ -e "$work/save/kaliso2.lock" ] && fail "the save folder's lock file is left behind"
own_end_logged
echo "ok: ended by $how with exit code 0"
