#!/usr/bin/env bash
# End signals in the start, before the window: start_signal.sh <kaliso2 binary> <load_probe library> loader|held
# "loader": SIGTERM comes while the libraries are set up, before main (sent from a preloaded
# library's initializer): the game catches the end signals from before any library's set-up, so
# its start ends at once with exit code 0. "held": the start hangs in a library's set-up (the
# posting library's, which start-up loads before the window): SIGTERM then ends the game within
# the grace the last resort gives the game thread, with exit code 0. Either way nothing is
# written. Needs no display: the game never gets as far as the window (without a display it
# would end with code 2 there).
binary=$1
probe=$2
how=$3
here=$(cd "$(dirname "$0")" && pwd)
limit=60
. "$here/game.sh"
shown_on_failure="$work/err"

mkdir "$work/save"
printf 'the slot saved before' >"$work/save/save.dat"
case "$how" in
  loader)
    start_game "$work/err" -u DISPLAY -u WAYLAND_DISPLAY KALISO_LOAD_PROBE=term \
      LD_PRELOAD="$probe${KALISO_PRELOAD:+ $KALISO_PRELOAD}"
    wait_end "$game"
    [ "$code" -eq 0 ] || fail "exit code $code after SIGTERM from a library's set-up (143: the signal ended it)"
    note="SIGTERM from a preloaded library's set-up"
    ;;
  held)
    cp "$probe" "$work/TwitterPost.dll"
    start_game "$work/err" -u DISPLAY -u WAYLAND_DISPLAY KALISO_LOAD_PROBE=hold
    for ((i = 0; i < limit * 10; ++i)); do
      grep -q 'load probe: holding the start' "$work/err" 2>/dev/null && break
      kill -0 "$game" 2>/dev/null || fail "the game ended before it loaded the posting library"
      sleep 0.1
    done
    grep -q 'load probe: holding the start' "$work/err" || fail "the posting library was not loaded within ${limit}s"
    sent=$(date +%s%N)
    kill -TERM "$game"
    wait_end "$game"
    took=$((($(date +%s%N) - sent) / 1000000))
    [ "$code" -eq 0 ] || fail "exit code $code after SIGTERM during the posting library's set-up"
    grep -q 'within 0.6 s of the end signal' "$work/err" || fail "the last resort did not say it ended the start"
    note="SIGTERM during a library's set-up that hangs (ended after $took ms)"
    ;;
  *) fail "unknown case: $how" ;;
esac
[ "$(cat "$work/save/save.dat")" = "the slot saved before" ] || fail "save.dat was written over"
for name in globalsave.dat resultsave2.dat; do
  [ -e "$work/save/$name" ] && fail "save/$name was written"
done
echo "ok: $note ended the game with exit code 0, writing nothing"
