#!/usr/bin/env bash
# An end signal at the very start: early_signal.sh <kaliso2 binary> TERM|INT|HUP
# Starts the game from a copy in a temporary folder, told by -pid to wait for a process that
# runs on: it waits before anything else, with no window yet. Once the game catches the end
# signals (from its first moment), and no sooner than 0.05 s after its start, the signal is
# sent: the wait gives way and the game ends with exit code 0 within the time limit, writing no
# save over (nothing was played).
binary=$1
signal=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game.sh"
need_display
hold_display

mkdir "$work/save"
printf 'the slot saved before' >"$work/save/save.dat"
sleep 600 &
sleeper=$!
pids="$pids $sleeper"
start_game /dev/null -- -pid "$sleeper"
started=$(date +%s%N)
wait_signals_caught "$game"
waited=$((($(date +%s%N) - started) / 1000000))
if [ "$waited" -lt 50 ]; then sleep "$(printf '0.%03d' $((50 - waited)))"; fi
kill -"$signal" "$game" || fail "the game ended before the signal"
wait_end "$game"
[ "$code" -eq 0 ] || fail "exit code $code after SIG$signal"
kill -0 "$sleeper" 2>/dev/null || fail "the process waited for ended: the wait did not give way"
[ "$(cat "$work/save/save.dat")" = "the slot saved before" ] || fail "save.dat was written over"
echo "ok: SIG$signal ${waited} ms after the start (at least 50) ended the game with exit code 0"
