#!/usr/bin/env bash
# The end while another process holds the save folder's lock:
# locked_end.sh <kaliso2 binary> <replay binary> <demo data.bin>
# Starts the game beside the demo data and a slot with progress. Once its frames run, another
# process takes the lock of the save folder (as `flock -x save sleep 600` does, as a backup or
# sync tool may) and SIGTERM is sent: the game waits for the lock a second at most, ends with
# exit code 0, says on standard error that it could not write save.dat and why, and the slot's
# progress is as it was.
binary=$1
replay=$2
data=$3
here=$(cd "$(dirname "$0")" && pwd)
limit=60
. "$here/game.sh"
need_display
hold_display

slot_with_progress "$replay" "$data"
saves=("$work/save/save.dat" "$work/save/globalsave.dat" "$work/save/resultsave2.dat")
before=$(md5sum "${saves[@]}") || fail "no saves to start from"

shown_on_failure="$work/err.txt"
start_game "$work/err.txt"
wait_window "$game"
wait_frames "$game"

# The holder keeps the lock on its descriptor until it is ended (by the cleanup).
(
  exec 9<"$work/save"
  flock -x 9
  touch "$work/locked"
  exec sleep 600
) &
pids="$pids $!"
for ((i = 0; i < limit * 10; ++i)); do
  [ -e "$work/locked" ] && break
  sleep 0.1
done
[ -e "$work/locked" ] || fail "the save folder's lock could not be taken within ${limit}s"

sent=$(date +%s%N)
kill -TERM "$game"
wait_end "$game"
took=$((($(date +%s%N) - sent) / 1000000))
[ "$code" -eq 0 ] || fail "exit code $code after SIGTERM"
grep -qF "kaliso2: save.dat could not be written (another process holds the save folder's lock); the old file is kept" \
  "$work/err.txt" || fail "standard error does not say why save.dat was not written"
[ "$(md5sum "${saves[@]}")" = "$before" ] || fail "the saves were written over while another process held the lock"
echo "ok: with the save folder's lock held elsewhere, SIGTERM ended the game in $took ms with exit code 0, the saves as they were"
