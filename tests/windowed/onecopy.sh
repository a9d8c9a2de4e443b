#!/usr/bin/env bash
# One copy per save folder: onecopy.sh <kaliso2 binary>
# Starts the game from a copy in a temporary folder and, once its window is up, a second copy
# from the same folder: the second one says the folder is in use (standard error, the log, and a
# message box, closed here) and ends with exit code 3 without touching the saves, while the first
# runs on. The first is then killed outright, and a third copy starts normally all the same.
set -u
binary=$1
limit=20  # seconds for every wait
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${DISPLAY:-}" ]; then
  echo "no X display (run under xvfb-run): skipped"
  exit 77
fi

. "$here/display.sh"
work=$(mktemp -d)
pids=
cleanup() {
  local p
  for p in $pids; do kill -KILL "$p" 2>/dev/null; done
  release_display
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -f "$work/save/Log.txt" ]; then echo "-- kit log:"; cat "$work/save/Log.txt"; fi
  if [ -f "$work/second.err" ]; then echo "-- the second copy's standard error:"; cat "$work/second.err"; fi
  exit 1
}
start() {
  (cd "$work" && LD_PRELOAD="${KALISO_PRELOAD:-}" exec ./kaliso2 2>"$1") &
  pids="$pids $!"
}
# Waits for the game's window (by process and caption).
wait_window() {
  local i
  for ((i = 0; i < limit * 10; ++i)); do
    kill -0 "$1" 2>/dev/null || fail "copy $1 ended before its window appeared"
    [ -n "$(xdotool search --pid "$1" --name '^PIMOLETA GALES2 -ver1\.01-' 2>/dev/null | head -n 1)" ] && return 0
    sleep 0.1
  done
  fail "no window of copy $1 within ${limit}s"
}
# Waits for a copy to end; its exit code goes into `code`.
wait_end() {
  local i
  for ((i = 0; i < limit * 10; ++i)); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && fail "copy $1 did not end within ${limit}s"
  wait "$1"
  code=$?
}
saves() { (cd "$work/save" && for f in *; do [ "$f" = Log.txt ] || echo "$f $(cksum <"$f")"; done); }

cp "$binary" "$work/kaliso2"
mkdir -p "$work/data" "$work/save"
printf 'the slot saved before' >"$work/save/save.dat"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
hold_display || fail "the X display answers no connection"

start /dev/null
first=$!
wait_window "$first"
before=$(saves)

start "$work/second.err"
second=$!
# Its box: a window with the game's caption that is not a game's 1280 x 720 window. Without one
# (an X server that cannot show SDL's box) the copy ends by itself.
for ((i = 0; i < limit * 10; ++i)); do
  kill -0 "$second" 2>/dev/null || break
  box=$(xwininfo -root -tree 2>/dev/null |
    awk '/"PIMOLETA GALES2 -ver1\.01-"/ && $0 !~ / 1280x720[+-]/ {print $1; exit}')
  if [ -n "$box" ]; then
    python3 "$here/close_window.py" "$box" || fail "could not ask the box to close"
    break
  fi
  sleep 0.1
done
wait_end "$second"
[ "$code" -eq 3 ] || fail "the second copy's exit code is $code, not 3"
told="Another copy of the game (process $first) is using the save folder $work/save."
grep -qF "kaliso2: $told" "$work/second.err" || fail "standard error does not say: $told"
grep -qF "error: $told" "$work/save/Log.txt" || fail "the log does not say: $told"
[ "$(saves)" = "$before" ] || fail "the saves changed: $(saves)"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"

# Killed outright, the first copy blocks nothing.
kill -KILL "$first"
wait "$first" 2>/dev/null
start /dev/null
third=$!
wait_window "$third"
kill -TERM "$third"
wait_end "$third"
[ "$code" -eq 0 ] || fail "the third copy's exit code is $code"
[ -e "$work/save/kaliso2.lock" ] && fail "the lock file is left behind"
echo "ok: the second copy was refused with exit code 3; a copy killed outright blocks nothing"
