#!/usr/bin/env bash
# The game's surroundings that go away under it:
# scripts/on-xvfb surroundings.sh <kaliso2> <replay> <demo data.bin> <save_probe> <pixel_probe> <load_probe> MODE
# (MODE: display-title, display-hub, saves-hub, slots-hub, lock-hub, client-title, exit-title or
# stderr-title)
# Starts the real game beside the demo data and a slot with progress (31 s of play), on the X server
# on-xvfb started for the test, with load_probe preloaded to take orders, at the title once its
# frames run, or in the hub, reached from the title by Decide on Start and on the slot. Then:
# - display-*: the server is ended under the game (as a desktop session that ends with the game
#   open, or a display server that restarts). The game ends by itself with exit code 5, without a
#   signal; save.dat is written anew and whole with the slot's progress (in the hub with the
#   session's play time and the hub as its place), the loss is said on standard error and in the
#   log, and the lock file is gone.
# - client-title: only the game's own X client is ended (xdotool's windowkill, as xkill does); the
#   server runs on. The game meets it in Xlib alone, and ends as for display-*, saying that its
#   connection was closed while the server still answers.
# - exit-title: a library the game uses calls exit(7) in the middle of the run (load_probe, from a
#   thread of its own): the game ends with code 7, as for display-*, saying so, and before exit()
#   destroys any object (one made in the middle of the run, as a function's static is).
# - saves-hub: the save folder is removed (a cleanup or sync tool, a player wiping the saves), and
#   SIGTERM ends the game: with exit code 0, the folder made again with save.dat whole in it, the
#   session's play time and the hub as its place, KeyMap.ini written again (the next start would
#   ask for the keys), and no lock file left.
# - slots-hub: the same, the save folder removed at the title, before the slot is picked: the slot
#   is played and saved with its progress, as the slot screen shows it, not as a new game.
# - lock-hub: the lock file is removed; the game takes its lock again (the file stands again), a
#   second copy started then ends with exit code 3, and SIGTERM ends the first with exit code 0 and
#   its progress saved.
# - stderr-title: standard error goes into a pipe whose reader goes away, and a library writes to
#   it (load_probe); SIGTERM then ends the game as ever: exit code 0, save.dat written anew, no lock
#   file left, and the log ending as the game's own end leaves it.
binary=$1
replay=$2
data=$3
probe=$4
pixel=$5
load_probe=$6
mode=$7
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
orders="$work/orders"
mkfifo "$orders"
# Preloaded into the game alone (not into env, which starts it: in a sanitizer build the probe
# needs the game's sanitizer runtime).
settings=(KALISO_LOAD_PROBE=listen KALISO_LOAD_PROBE_FIFO="$orders"
  LD_PRELOAD="$load_probe${KALISO_PRELOAD:+ $KALISO_PRELOAD}")
if [ "$mode" = stderr-title ]; then
  # The pipe's reader, which the test ends: until then, it keeps what the game says.
  mkfifo "$work/err.fifo"
  cat "$work/err.fifo" >"$work/err.txt" &
  reader=$!
  start_game "$work/err.fifo" "${settings[@]}"
else
  start_game "$work/err.txt" "${settings[@]}"
fi
wait_window "$game"
wait_frames "$game"
# The orders for the load probe, open from here on; opened for reading too, so that the open waits
# for no reader (a game that never loaded the probe fails the test rather than holding it).
exec 4<>"$orders"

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
  # Play time to keep: the slot's clock counts whole seconds of 60 frames.
  wait_played "$game" 150
fi

# ended_there CODE WHAT: the game ended by itself with CODE, saying on standard error and in the log
# that WHAT (a pattern) happened and that the saves were written as they stood before the frame.
ended_there() {
  local written="so the game ended there; save\.dat, globalsave\.dat and resultsave2\.dat were written as they stood before the frame\."
  [ "$code" -eq "$1" ] || fail "exit code $code, not $1"
  grep -qE "^kaliso2: $2, $written\$" "$work/err.txt" || fail "standard error does not say what happened and what was written"
  grep -qE "error: $2, $written" "$work/save/Log.txt" || fail "the log does not say what happened and what was written"
  [ "$(stat -c %i "$work/save/save.dat")" != "$inode_before" ] || fail "save.dat was not written anew"
}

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
case "$mode" in
  saves-hub | slots-hub | lock-hub)
    if [ "$mode" = saves-hub ]; then
      rm -rf "$work/save" || fail "the save folder could not be removed"
    fi
    kill -TERM "$game"
    wait_end "$game"
    [ "$code" -eq 0 ] || fail "exit code $code after SIGTERM, not 0"
    grep -q "could not be written" "$work/err.txt" && fail "a save could not be written"
    if [ "$mode" != lock-hub ]; then
      grep -qF "the save folder $work/save was gone and is made again" "$work/save/Log.txt" ||
        fail "the log does not say that the save folder was made again"
      grep -qF "[PLAYER1]" "$work/save/KeyMap.ini" || fail "KeyMap.ini was not written again"
    fi
    ;;
  display-*)
    kill -KILL "$server"
    # Gone once it is a zombie, its connections closed: on-xvfb reaps it after this script.
    for ((i = 0; i < limit * 100; ++i)); do
      state=$(sed 's/.*) \(.\).*/\1/' "/proc/$server/stat" 2>/dev/null) || break
      [ "$state" = Z ] && break
      sleep 0.01
    done
    wait_end "$game"
    ended_there 5 "The display :[0-9]+ went away \(.*\)"
    ;;
  client-title)
    xdotool windowkill "$wid" || fail "the game's client could not be ended"
    wait_end "$game"
    ended_there 5 "The connection to the display :[0-9]+ was closed while its X server still answers \(as when xkill ends the game's client\)"
    xdpyinfo >/dev/null 2>&1 || fail "the X server went away with the game's client"
    ;;
  exit-title)
    echo "exit 7" >&4
    wait_end "$game"
    ended_there 7 "A library the game uses called exit\(7\) in the middle of the run"
    # Taken before exit() destroys anything, not only what was made before the game's catch.
    [ -e "$orders.destroyed" ] && fail "exit() destroyed an object made in the middle of the run before the game took it"
    ;;
  stderr-title)
    kill "$reader"
    wait "$reader"
    echo say >&4
    for ((i = 0; i < limit * 10; ++i)); do
      [ -e "$orders.said" ] && break
      kill -0 "$game" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$game" 2>/dev/null || { wait "$game"; fail "the game ended when a library wrote to standard error, its reader gone (status $?)"; }
    [ -e "$orders.said" ] || fail "the load probe did not write within ${limit}s"
    kill -TERM "$game"
    wait_end "$game"
    [ "$code" -eq 0 ] || fail "exit code $code after SIGTERM, not 0"
    [ "$(stat -c %i "$work/save/save.dat")" != "$inode_before" ] || fail "save.dat was not written anew"
    own_end_logged
    ;;
  *) fail "unknown mode: $mode" ;;
esac
took=$((($(date +%s%N) - sent) / 1000000))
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
