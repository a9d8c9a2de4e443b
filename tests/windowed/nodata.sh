#!/usr/bin/env bash
# The game without data: nodata.sh <kaliso2 binary> term|int|close|window|kill|nochld|display <messagebox_probe>
# Starts the game from a copy in an empty temporary folder, waits for the message box that says
# the data is missing (there is no window manager to close it), then ends the game by SIGTERM,
# by SIGINT, by closing the box, by closing the game's window behind it, by SIGKILL or by ending
# the X server under it ("display", on scripts/on-xvfb's server), and expects it to end (exit code
# 1, the display's loss included; SIGKILL's own status for "kill"), with no box and no process of
# the game's left behind. "nochld" starts the game with SIGCHLD ignored
# (as a launcher may leave it) and closes the box. A box that was closed is not reported as
# one that could not be shown.
# The test is skipped only when the X display cannot show SDL's message box at all, as a probe
# of its own finds (never what the game says about it).
binary=$1
how=$2
probe=$3
here=$(cd "$(dirname "$0")" && pwd)
caption="PIMOLETA GALES2 -ver1.01-"
. "$here/game.sh"
need_display
hold_display
# Without data: the folder game.sh gives the game goes.
rmdir "$work/data"

probe_pid=
helpers=
# Every process below the given one.
descendants() {
  local p
  for p in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    echo "$p"
    descendants "$p"
  done
}
# The windows with a caption, not counting the game's own 1280 x 720 one (xdotool's search
# does not list the box, so the window tree is read).
boxes() {
  xwininfo -root -tree 2>/dev/null | awk -v c="\"$1\"" 'index($0, c) && $0 !~ / 1280x720[+-]/ {print $1}'
}
nodata_cleanup() {
  local p
  if [ -n "$probe_pid" ]; then kill -KILL -- -"$probe_pid" "$probe_pid" 2>/dev/null; fi
  for p in $helpers $(game_processes); do kill -KILL "$p" 2>/dev/null; done
  cleanup
}
trap nodata_cleanup EXIT
shown_on_failure="$work/err.txt"

# Can this display show SDL's box? SDL draws it with the X server's core fonts (Debian's
# xfonts-base): a probe shows one with a caption of its own.
probe_caption="messagebox probe $$"
"$probe" "$probe_caption" 2>"$work/probe.txt" &
probe_pid=$!
shown=
for ((i = 0; i < limit * 10; ++i)); do
  [ -n "$(boxes "$probe_caption")" ] && shown=1 && break
  kill -0 "$probe_pid" 2>/dev/null || break
  sleep 0.1
done
kill -KILL -- -"$probe_pid" "$probe_pid" 2>/dev/null
wait "$probe_pid" 2>/dev/null
probe_pid=
if [ -z "$shown" ]; then
  echo "the X display cannot show SDL's message box ($(head -c 200 "$work/probe.txt")): skipped"
  exit 77
fi

ignore=()
[ "$how" = nochld ] && ignore=(--ignore-signal=CHLD)
start_game "$work/err.txt" "${ignore[@]}"
pid=$game

box=
for ((i = 0; i < limit * 10; ++i)); do
  kill -0 "$pid" 2>/dev/null || fail "the game ended before its message box appeared"
  box=$(boxes "$caption" | head -n 1)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no message box within ${limit}s"
helpers=$(descendants "$pid")
[ -n "$helpers" ] || fail "no process shows the box"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the game ended while the box was up"

code_wanted=1
case "$how" in
  term) kill -TERM "$pid" ;;
  int) kill -INT "$pid" ;;
  close | nochld) python3 "$here/close_window.py" "$box" || fail "could not ask the box to close" ;;
  window)
    # By its process as well as its caption: other tests' games show windows of that caption on the
    # same display, and one that had just closed was taken for this game's.
    wait_window "$pid"
    python3 "$here/close_window.py" "$wid" || fail "could not ask the game's window to close"
    ;;
  kill)
    kill -KILL "$pid"
    code_wanted=137
    ;;
  display)
    [ -n "${XVFB_PID:-}" ] && kill -0 "$XVFB_PID" 2>/dev/null || fail "not run on scripts/on-xvfb: no X server of its own"
    kill -KILL "$XVFB_PID"
    ;;
  *) fail "unknown way to end: $how" ;;
esac

wait_end "$pid"
# What the game started goes with it: at once when it ends on its own, through the kernel's
# parent-death signal when it is killed.
left=
for ((i = 0; i < 20; ++i)); do
  left=
  for p in $helpers $(game_processes); do
    [ -d /proc/"$p" ] && [ "$(awk '{print $3}' /proc/"$p"/stat 2>/dev/null)" != Z ] && left="$left $p"
  done
  [ -z "$left" ] && [ -z "$(boxes "$caption")" ] && break
  sleep 0.1
done
left=${left# }
[ -z "$left" ] || fail "processes of the game's are still there: $(ps -o pid=,args= -p "${left// /,}" 2>/dev/null)"
[ -z "$(boxes "$caption")" ] || fail "the message box is still on screen"
[ "$code" -eq "$code_wanted" ] || fail "exit code $code"
if [ "$how" = display ]; then
  grep -qE "^kaliso2: The display :[0-9]+ went away \(.*\), so the game ended there; nothing was written" "$work/err.txt" ||
    fail "standard error does not say that the display went away"
fi
if grep -q "the message box could not be shown" "$work/save/Log.txt" 2>/dev/null; then
  fail "the game says the box it showed could not be shown"
fi
echo "ok: ended by $how with exit code $code, no box and no process left"
