#!/usr/bin/env bash
# The game without data: nodata.sh <kaliso2 binary> term|int|close|window
# Starts the game from a copy in an empty temporary folder, waits for the message box that says
# the data is missing (there is no window manager to close it), then ends the game by SIGTERM,
# by SIGINT, by closing the box or by closing the game's window behind it, and expects exit
# code 1 within 2 seconds, with no process of the box left behind.
set -u
binary=$1
how=$2
limit=20  # seconds for the box to appear
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${DISPLAY:-}" ]; then
  echo "no X display (run under xvfb-run): skipped"
  exit 77
fi

work=$(mktemp -d)
pid=
helpers=
cleanup() {
  local p
  if [ -n "$pid" ]; then
    for p in $pid $(descendants "$pid"); do kill -KILL "$p" 2>/dev/null; done
  fi
  for p in $helpers; do kill -KILL "$p" 2>/dev/null; done
  rm -rf "$work"
}
# Every process below the given one.
descendants() {
  local p
  for p in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    echo "$p"
    descendants "$p"
  done
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -f "$work/save/Log.txt" ]; then echo "-- kit log:"; cat "$work/save/Log.txt"; fi
  exit 1
}

cp "$binary" "$work/kaliso2"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
(cd "$work" && LD_PRELOAD="${KALISO_PRELOAD:-}" exec ./kaliso2) &
pid=$!

# The box: a window with the game's caption that is not the game's own 1280 x 720 window
# (xdotool's search does not list it, so the window tree is read).
box=
for ((i = 0; i < limit * 10; ++i)); do
  if ! kill -0 "$pid" 2>/dev/null; then
    # SDL draws the box with the X server's core fonts (Debian's xfonts-base).
    if grep -q "the message box could not be shown" "$work/save/Log.txt" 2>/dev/null; then
      echo "the X server cannot show SDL's message box (no core fonts?): skipped"
      exit 77
    fi
    fail "the game ended before its message box appeared"
  fi
  box=$(xwininfo -root -tree 2>/dev/null |
    awk '/"PIMOLETA GALES2 -ver1\.01-"/ && $0 !~ / 1280x720[+-]/ {print $1; exit}')
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no message box within ${limit}s"
helpers=$(descendants "$pid")
[ -n "$helpers" ] || fail "no process shows the box"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the game ended while the box was up"

case "$how" in
  term) kill -TERM "$pid" ;;
  int) kill -INT "$pid" ;;
  close) python3 "$here/close_window.py" "$box" || fail "could not ask the box to close" ;;
  window)
    game=$(xwininfo -root -tree 2>/dev/null | awk '/"PIMOLETA GALES2 -ver1\.01-"/ && / 1280x720[+-]/ {print $1; exit}')
    [ -n "$game" ] || fail "no game window"
    python3 "$here/close_window.py" "$game" || fail "could not ask the game's window to close"
    ;;
  *) fail "unknown way to end: $how" ;;
esac

for ((i = 0; i < 20; ++i)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the game did not end within 2s"
wait "$pid"
code=$?
pid=
for p in $helpers; do
  [ -d /proc/"$p" ] && [ "$(awk '{print $3}' /proc/"$p"/stat 2>/dev/null)" != Z ] && fail "process $p of the box is still there"
done
[ "$code" -eq 1 ] || fail "exit code $code"
echo "ok: ended by $how with exit code 1"
