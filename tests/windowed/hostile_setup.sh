#!/usr/bin/env bash
# A set-up script that would hold the game for good: hostile_setup.sh <kaliso2 binary> <demo data.bin> xpcall|tree
# Starts the game beside the demo data with a loose talk/script/regData.lua that loops in a
# message handler as its budget's stop unwinds (xpcall), or builds a tree of protected calls
# that catch the stop (tree). The talk set-up runs at the start: the script must be stopped
# and reported, the window must appear and the game run on, and SIGTERM must end it with exit
# code 0 and the saves its shutdown writes.
binary=$1
data=$2
how=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game.sh"
need_display
hold_display

case "$how" in
  xpcall) script='xpcall(error, function() while true do end end)' ;;
  tree) script='local function f() pcall(f) pcall(f) end while true do f() end' ;;
  *) fail "unknown script: $how" ;;
esac
ln -s "$data" "$work/data.bin"
mkdir -p "$work/data_ps4/talk/script"
printf '\xEF\xBB\xBF%s\n' "$script" >"$work/data_ps4/talk/script/regData.lua"

game_out=$work/out.txt
shown_on_failure=$game_out
start_game
pid=$game
wait_window "$pid"
for ((i = 0; i < limit * 10; ++i)); do
  grep -q '^ERROR: talk/script/regData.lua:1: too long without yielding' "$game_out" 2>/dev/null && break
  sleep 0.1
done
grep -q '^ERROR: talk/script/regData.lua:1: too long without yielding' "$game_out" ||
  fail "no report of the stopped set-up script within ${limit}s"
[ "$(grep -c '^ERROR: ' "$game_out")" -eq 1 ] || fail "more than one script error reported"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the game ended while running"
kill -TERM "$pid"
wait_end "$pid"
[ "$code" -eq 0 ] || fail "exit code $code after SIGTERM"
for name in save.dat globalsave.dat; do
  [ -f "$work/save/$name" ] || fail "no save/$name: the game ended without its shutdown"
done
echo "ok: the set-up script ($how) was stopped and reported, and SIGTERM ended the game with exit code 0"
