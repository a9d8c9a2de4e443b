#!/usr/bin/env bash
# A single step of a set-up script that nothing can interrupt: step_guard.sh <game binary> <replay binary>
# <demo data.bin> alone|term
# Starts the game beside the demo data and a save folder whose slot has progress, with a loose
# talk/script/regData.lua that builds a table of 2^18 float keys, aimed to share one chain once
# the table grows to 2^19 places, and then grows it: one instruction of a minute or more (no
# hook, flag or clock reaches into it). The game is the one built under a 20 s script clock
# (clocked_game.cpp): the building, a third of a second on a free core, is done long before the
# clock on any machine, and the step runs past the clock and the last resort's 27 s beyond it.
# "alone": the last resort ends the game by itself, with its own exit code, the script named in
# the log and a box of its own process. "term": SIGTERM during the step ends the game with exit
# code 0. Either way the saves, not read yet when the set-up runs, are left as they were.
binary=$1
replay=$2
data=$3
how=$4
here=$(cd "$(dirname "$0")" && pwd)
limit=60
. "$here/game.sh"
need_display
hold_display

# The game's processes include the box's helper, which outlives it.
guard_cleanup() {
  local p
  for p in $(game_processes); do kill -KILL "$p" 2>/dev/null; done
  cleanup
}
trap guard_cleanup EXIT

slot_with_progress "$replay" "$data"
[ -f "$work/save/save.dat" ] || fail "no save.dat to start from"
before=$(md5sum "$work/save/save.dat" "$work/save/globalsave.dat")

mkdir -p "$work/data_ps4/talk/script"
printf '\xEF\xBB\xBF%s\n' 'local M, t, n = (1 << 19) - 1, {}, 0
for j = 1, 400 do
  for k = 2049, 4095 do
    if n == 1 << 18 then
      -- The table is full: the next key grows it.
      print("the long step begins")
      t[(k * M - 1) / 2^30 + j * 2^-52] = true
      return
    end
    t[(k * M - 1) / 2^30 + j * 2^-52] = true
    n = n + 1
  end
end' >"$work/data_ps4/talk/script/regData.lua"

game_out=$work/out.txt
shown_on_failure="$game_out $work/err.txt"
start_game "$work/err.txt"
pid=$game
for ((i = 0; i < limit * 10; ++i)); do
  grep -q 'the long step begins' "$game_out" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended before its set-up script ran"
  sleep 0.1
done
grep -q 'the long step begins' "$game_out" || fail "the set-up script did not run within ${limit}s"

case "$how" in
  alone)
    wait_end "$pid"
    [ "$code" -eq 4 ] || fail "exit code $code, not the last resort's 4"
    grep -q 'error: The talk script talk/script/regData.lua was stopped: a single step of it ran past the limit of 27 s' \
      "$work/save/Log.txt" || fail "the log does not name the script and its step"
    grep -q 'kaliso2: The talk script talk/script/regData.lua was stopped' "$work/err.txt" ||
      fail "standard error does not name the script"
    [ -n "$(game_processes)" ] || fail "no box's process outlived the game"
    ;;
  term)
    # Inside the stretch the game thread looks at nothing: the signal meets the step.
    sleep 1
    kill -TERM "$pid"
    limit=20
    wait_end "$pid"
    [ "$code" -eq 0 ] || fail "exit code $code after SIGTERM"
    grep -q 'did not end its frame within 0.6 s of the end signal (the talk script talk/script/regData.lua)' \
      "$work/save/Log.txt" || fail "the game did not end during the step"
    [ -z "$(game_processes)" ] || fail "a process of the game outlived it"
    ;;
  *) fail "unknown case: $how" ;;
esac
[ "$(md5sum "$work/save/save.dat" "$work/save/globalsave.dat")" = "$before" ] ||
  fail "the saves were written over before they were read"
[ -z "$(ls "$work/save" | grep '\.bad-')" ] || fail "a save was moved aside"
echo "ok: the step was ended ($how), and the saves were left as they were"
