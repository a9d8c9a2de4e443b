#!/usr/bin/env bash
# The end while a loader's read never answers:
# held_end.sh <kaliso2 binary> <replay binary> <demo data.bin> <read_stall library>
# Starts the game beside the demo data, a slot with progress and a loose title picture whose
# first read never answers (as on a mount that stopped answering: read_stall holds it ten
# minutes). Two seconds after the window shows, its close button is pressed: the game writes its
# saves, is gone soon after with exit code 0 rather than waiting on the read, says that the
# window's close began the end and which file's read held it, gives the save folder up (its lock
# file goes), and the slot's progress is as it was.
binary=$1
replay=$2
data=$3
stall=$4
here=$(cd "$(dirname "$0")" && pwd)
limit=60
. "$here/game.sh"
need_display
hold_display

slot_with_progress "$replay" "$data"
saves=("$work/save/save.dat" "$work/save/globalsave.dat" "$work/save/resultsave2.dat")
# The slots, their progress among them, are save.dat's.
before=$(md5sum "$work/save/save.dat") || fail "no saves to start from"
picture=data_ps4/img/system/title_bg.png
mkdir -p "$work/$(dirname "$picture")"
# Its bytes are never read: the first read of it never answers.
head -c 4096 /dev/zero >"$work/$picture"

shown_on_failure="$work/err.txt"
export KALISO_PRELOAD="$stall${KALISO_PRELOAD:+:$KALISO_PRELOAD}"
start_game "$work/err.txt" KALISO_STALL_FILE="$picture" KALISO_STALL_SECONDS=600
wait_window "$game"
for ((i = 0; i < limit * 10; ++i)); do
  grep -q "read stall: the read is held" "$work/err.txt" && break
  kill -0 "$game" 2>/dev/null || fail "the game ended before it read the title picture"
  sleep 0.1
done
grep -q "read stall: the read is held" "$work/err.txt" || fail "the title picture was not read within ${limit}s"
sleep 2

closed=$(date +%s%N)
python3 "$here/close_window.py" "$wid" || fail "could not ask the window to close"
wait_end "$game"
took=$((($(date +%s%N) - closed) / 1000000))
[ "$code" -eq 0 ] || fail "exit code $code after the window's close"
grep -qE "kaliso2: The window was closed, and the end that followed did not finish within 1\.7 s \(held by a read of the file ([^)]*/)?$picture\), so the program ended there; save\.dat, globalsave\.dat and resultsave2\.dat were written\." \
  "$work/err.txt" || fail "standard error does not say what began the end, that the read of $picture held it, and what was written"
[ -e "$work/save/kaliso2.lock" ] && fail "the save folder's lock file is left behind"
# Written again from the title, where nothing was played: the slots as they were.
[ "$(md5sum "$work/save/save.dat")" = "$before" ] || fail "the slot's progress is not as it was"
for f in "${saves[@]}"; do [ -s "$f" ] || fail "$f is missing or empty"; done
echo "ok: with the title picture's read held, the closed window ended the game in $took ms with exit code 0"
