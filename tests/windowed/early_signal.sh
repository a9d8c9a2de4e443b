#!/usr/bin/env bash
# An end signal at the very start: early_signal.sh <kaliso2 binary> TERM|INT|HUP
# Starts the game from a copy in a temporary folder, sends the signal 0.05 s later (before its
# window exists, or while it opens) and expects exit code 0 within the time limit, and no save
# written over: nothing was played.
set -u
binary=$1
signal=$2
limit=20  # seconds for the game to end
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${DISPLAY:-}" ]; then
  echo "no X display (run under xvfb-run): skipped"
  exit 77
fi

. "$here/display.sh"
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null; fi
  release_display
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -f "$work/save/Log.txt" ]; then echo "-- kit log:"; cat "$work/save/Log.txt"; fi
  exit 1
}

cp "$binary" "$work/kaliso2"
mkdir -p "$work/data" "$work/save"
printf 'the slot saved before' >"$work/save/save.dat"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
hold_display || fail "the X display answers no connection"
(cd "$work" && LD_PRELOAD="${KALISO_PRELOAD:-}" exec ./kaliso2) &
pid=$!
sleep 0.05
kill -"$signal" "$pid" || fail "the game ended before the signal"

for ((i = 0; i < limit * 10; ++i)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the game did not end within ${limit}s"
wait "$pid"
code=$?
pid=
[ "$code" -eq 0 ] || fail "exit code $code after SIG$signal"
[ "$(cat "$work/save/save.dat")" = "the slot saved before" ] || fail "save.dat was written over"
echo "ok: SIG$signal 0.05 s after the start ended the game with exit code 0"
