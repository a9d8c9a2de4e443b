#!/usr/bin/env bash
# An end signal at the very start: early_signal.sh <kaliso2 binary> TERM|INT|HUP
# Starts the game from a copy in a temporary folder, sends the signal 0.05 s later, once the game
# has caught it (before its window exists), and expects exit code 0 within the time limit, and no
# save written over: nothing was played.
binary=$1
signal=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game.sh"
need_display
hold_display

mkdir "$work/save"
printf 'the slot saved before' >"$work/save/save.dat"
start_game
started=$(date +%s%N)
# Caught from the program's first moment: before its window exists. (Waiting for that, rather
# than for a fixed time, keeps a slow start, as under the sanitizers, from losing the race.)
wait_signals_caught "$game"
[ -z "$(xdotool search --pid "$game" --name '^PIMOLETA GALES2' 2>/dev/null)" ] ||
  fail "the game caught the end signals only once its window was up"
waited=$((($(date +%s%N) - started) / 1000000))
if [ "$waited" -lt 50 ]; then sleep "$(printf '0.%03d' $((50 - waited)))"; fi
kill -"$signal" "$game" || fail "the game ended before the signal"
wait_end "$game"
[ "$code" -eq 0 ] || fail "exit code $code after SIG$signal"
[ "$(cat "$work/save/save.dat")" = "the slot saved before" ] || fail "save.dat was written over"
echo "ok: SIG$signal 0.05 s after the start ended the game with exit code 0"
