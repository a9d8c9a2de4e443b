#!/usr/bin/env bash
# An end signal at the very start: early_signal.sh <kaliso2 binary> TERM|INT|HUP|NOHUP
# Starts the game from a copy in a temporary folder, told by -pid to wait for a process that
# runs on: it waits before anything else, with no window yet. Once the game catches the end
# signals (from its first moment), and no sooner than 0.05 s after its start, the signal is
# sent: the wait gives way and the game ends with exit code 0 within the time limit, writing no
# save over (nothing was played).
# NOHUP: the game is started with SIGHUP ignored, as nohup starts it. It keeps SIGHUP ignored:
# a SIGHUP then changes nothing (the wait goes on), and a SIGTERM ends it as above.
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
if [ "$signal" = NOHUP ]; then
  trap '' HUP
  start_game /dev/null -- -pid "$sleeper"
  trap - HUP
  signal=TERM
  started=$(date +%s%N)
  wait_signals_caught "$game" 4002
  ignored=$(awk '/^SigIgn:/ {print $2}' "/proc/$game/status" 2>/dev/null)
  (((0x${ignored:-0} & 1) == 1)) || fail "SIGHUP, ignored at the start, is not ignored now (SigIgn ${ignored:-?})"
  kill -HUP "$game" || fail "the game ended before SIGHUP"
  sleep 1
  kill -0 "$game" 2>/dev/null || fail "the game ended on SIGHUP, which it was started with ignored"
  note="SIGHUP (ignored from the start) left the game running; "
else
  start_game /dev/null -- -pid "$sleeper"
  started=$(date +%s%N)
  wait_signals_caught "$game"
  note=
fi
waited=$((($(date +%s%N) - started) / 1000000))
if [ "$waited" -lt 50 ]; then sleep "$(printf '0.%03d' $((50 - waited)))"; fi
kill -"$signal" "$game" || fail "the game ended before the signal"
wait_end "$game"
[ "$code" -eq 0 ] || fail "exit code $code after SIG$signal"
kill -0 "$sleeper" 2>/dev/null || fail "the process waited for ended: the wait did not give way"
[ "$(cat "$work/save/save.dat")" = "the slot saved before" ] || fail "save.dat was written over"
echo "ok: ${note}SIG$signal ${waited} ms after the start (at least 50) ended the game with exit code 0"
