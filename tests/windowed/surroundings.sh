#!/usr/bin/env bash
# The game's surroundings that go away under it:
# scripts/on-xvfb surroundings.sh <kaliso2> <replay> <demo data.bin> <save_probe> <pixel_probe> MODE
# (MODE: display-title, display-hub, saves-hub, slots-hub or lock-hub)
# Starts the real game beside the demo data and a slot with progress (31 s of play), on the X server
# on-xvfb started for the test, at the title once its frames run, or in the hub, reached from the
# title by Decide on Start and on the slot. Then:
# - display-*: the server is ended under the game (as a desktop session that ends with the game
#   open, or a display server that restarts). The game ends by itself with exit code 5, without a
#   signal; save.dat is written anew and whole with the slot's progress (in the hub with the
#   session's play time and the hub as its place), the loss is said on standard error and in the
#   log, and the lock file is gone.
# - saves-hub: the save folder is removed (a cleanup or sync tool, a player wiping the saves), and
#   SIGTERM ends the game: with exit code 0, the folder made again with save.dat whole in it, the
#   session's play time and the hub as its place, KeyMap.ini written again (the next start would
#   ask for the keys), and no lock file left.
# - slots-hub: the same, the save folder removed at the title, before the slot is picked: the slot
#   is played and saved with its progress, as the slot screen shows it, not as a new game.
# - lock-hub: the lock file is removed; the game takes its lock again (the file stands again), a
#   second copy started then ends with exit code 3, and SIGTERM ends the first with exit code 0 and
#   its progress saved.
binary=$1
replay=$2
data=$3
probe=$4
pixel=$5
mode=$6
where=${mode#*-}
here=$(cd "$(dirname "$0")" && pwd)
limit=60
. "$here/game.sh"

slot_with_progress "$replay" "$data" 1900
# A stored binding: no first start's notice before the title's menu.
touch "$work/save/KeyMap.ini"
before=$("$probe" "$work/save/save.dat") || fail "the slot with progress cannot be read"
inode_before=$(stat -c %i "$work/save/save.dat")

# The game's own X server, which the test ends.
server=${XVFB_PID:-}
[ -n "$server" ] && kill -0 "$server" 2>/dev/null || fail "not run on scripts/on-xvfb: no X server of its own"

shown_on_failure="$work/err.txt"
start_game "$work/err.txt"
wait_window "$game"
wait_frames "$game"

# Whether the window shows the hub: the demo hub's red sky at three points along its top, where
# the title has its blue sky and the slot screen its dark panel.
in_hub() {
  local x r g b red=0
  for x in 380 640 900; do
    read -r r g b < <("$pixel" "$wid" "$x" 30 2>/dev/null) || continue
    ((r > 200 && g < 120 && b < 120)) && red=$((red + 1))
  done
  [ "$red" -eq 3 ]
}

# (Not looked for once removed: the game makes it again within a second.)
if [ "$mode" = slots-hub ]; then
  rm -rf "$work/save" || fail "the save folder could not be removed"
fi

if [ "$where" = hub ]; then
  # Decide on Start, then on slot 0 (the cursor's first place on each); a press the game misses on
  # a busy machine is pressed again, and one more in the hub casts nothing that matters.
  xdotool windowfocus "$wid"
  for ((i = 0; i < limit * 2; ++i)); do
    in_hub && break
    kill -0 "$game" 2>/dev/null || fail "the game ended on its way to the hub"
    xdotool windowfocus "$wid" keydown z sleep 0.15 keyup z
    sleep 0.35
  done
  in_hub || fail "the hub was not reached within ${limit}s"
  # Play time to keep: the slot's clock counts whole seconds.
  sleep 2.5
fi

if [ "$mode" = lock-hub ]; then
  first=$game
  rm "$work/save/kaliso2.lock" || fail "the lock file could not be removed"
  deadline=$((SECONDS + limit))
  while [ ! -e "$work/save/kaliso2.lock" ] && ((SECONDS < deadline)); do
    kill -0 "$first" 2>/dev/null || fail "the game ended"
    sleep 0.05
  done
  [ -e "$work/save/kaliso2.lock" ] || fail "the game did not take its lock again within ${limit}s"
  shown_on_failure="$work/err.txt $work/second.err"
  start_game "$work/second.err"
  wait_refused "$game"
  [ "$code" -eq 3 ] || fail "the second copy's exit code is $code, not 3"
  grep -qF "kaliso2: Another copy of the game (process $first) is using the save folder $work/save." \
    "$work/second.err" || fail "the second copy does not name the first"
  game=$first
fi

sent=$(date +%s%N)
if [ "${mode%-*}" != display ]; then
  if [ "$mode" = saves-hub ]; then
    rm -rf "$work/save" || fail "the save folder could not be removed"
  fi
  kill -TERM "$game"
  wait_end "$game"
  took=$((($(date +%s%N) - sent) / 1000000))
  [ "$code" -eq 0 ] || fail "exit code $code after SIGTERM, not 0"
  grep -q "could not be written" "$work/err.txt" && fail "a save could not be written"
  if [ "$mode" != lock-hub ]; then
    grep -qF "the save folder $work/save was gone and is made again" "$work/save/Log.txt" ||
      fail "the log does not say that the save folder was made again"
    grep -qF "[PLAYER1]" "$work/save/KeyMap.ini" || fail "KeyMap.ini was not written again"
  fi
else
  kill -KILL "$server"
  # Gone once it is a zombie, its connections closed: on-xvfb reaps it after this script.
  for ((i = 0; i < limit * 100; ++i)); do
    state=$(sed 's/.*) \(.\).*/\1/' "/proc/$server/stat" 2>/dev/null) || break
    [ "$state" = Z ] && break
    sleep 0.01
  done
  wait_end "$game"
  took=$((($(date +%s%N) - sent) / 1000000))
  [ "$code" -eq 5 ] || fail "exit code $code when the display went away, not 5"
  grep -qE "^kaliso2: The display :[0-9]+ went away \(.*\), so the game ended there; save\.dat, globalsave\.dat and resultsave2\.dat were written as they stood before the frame\.$" \
    "$work/err.txt" || fail "standard error does not say that the display went away and what was written"
  grep -qE "error: The display :[0-9]+ went away .*save\.dat, globalsave\.dat and resultsave2\.dat were written" \
    "$work/save/Log.txt" || fail "the log does not say that the display went away"
  [ "$(stat -c %i "$work/save/save.dat")" != "$inode_before" ] || fail "save.dat was not written anew"
fi
grep -qE "AddressSanitizer|UndefinedBehaviorSanitizer|runtime error" "$work/err.txt" && fail "a sanitizer report"
[ -e "$work/save/kaliso2.lock" ] && fail "the lock file was left behind"
after=$("$probe" "$work/save/save.dat") || fail "save.dat is not whole"
slot0_before=$(grep '^slot 0:' <<<"$before")
slot0_after=$(grep '^slot 0:' <<<"$after")
if [ "$where" = hub ]; then
  [[ "$slot0_after" =~ ^slot\ 0:\ world\ 1\ stage\ 0\ .*seconds\ ([0-9]+) ]] ||
    fail "slot 0 does not stand in the hub: $slot0_after (before: $slot0_before)"
  seconds_after=${BASH_REMATCH[1]}
  [[ "$slot0_before" =~ seconds\ ([0-9]+) ]] || fail "no play time before: $slot0_before"
  ((seconds_after > BASH_REMATCH[1])) ||
    fail "slot 0 did not keep its play time and the session's: $slot0_after (before: $slot0_before)"
  # The progress (the furthest stage entered) is the slot's still.
  progress_of() { sed -n 's/^slot 0:.* progress \([0-9]*\) .*/\1/p' <<<"$1"; }
  [ "$(progress_of "$after")" = "$(progress_of "$before")" ] ||
    fail "slot 0's progress changed: $slot0_after (before: $slot0_before)"
else
  [ "$after" = "$before" ] || fail "the slots are not as they were: $after (before: $before)"
fi
echo "ok: $mode: exit code $code in $took ms, save.dat whole ($slot0_after)"
