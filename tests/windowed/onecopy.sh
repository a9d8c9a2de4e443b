#!/usr/bin/env bash
# One copy per save folder: onecopy.sh <kaliso2 binary>
# Starts the game from a copy in a temporary folder and, once its window is up, a second copy
# from the same folder: the second one says the folder is in use (standard error and a message
# box, closed here, but not the first copy's log) and ends with exit code 3 without touching the
# saves, while the first runs on. The first is then killed outright, and a third copy starts
# normally all the same.
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game.sh"
need_display
hold_display

saves() { (cd "$work/save" && for f in *; do [ "$f" = Log.txt ] || echo "$f $(cksum <"$f")"; done); }
mkdir "$work/save"
printf 'the slot saved before' >"$work/save/save.dat"
shown_on_failure="$work/second.err"

start_game
first=$game
wait_window "$first"
before=$(saves)

start_game "$work/second.err"
second=$game
wait_refused "$second"
[ "$code" -eq 3 ] || fail "the second copy's exit code is $code, not 3"
told="Another copy of the game (process $first) is using the save folder $work/save."
grep -qF "kaliso2: $told" "$work/second.err" || fail "standard error does not say: $told"
grep -qF "$told" "$work/save/Log.txt" && fail "the first copy's log says: $told"
[ "$(saves)" = "$before" ] || fail "the saves changed (before: $before; now: $(saves))"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"

# Killed outright, the first copy blocks nothing.
kill -KILL "$first"
wait "$first" 2>/dev/null
start_game
third=$game
wait_window "$third"
kill -TERM "$third"
wait_end "$third"
[ "$code" -eq 0 ] || fail "the third copy's exit code is $code"
[ -e "$work/save/kaliso2.lock" ] && fail "the lock file is left behind"
echo "ok: the second copy was refused with exit code 3; a copy killed outright blocks nothing"
