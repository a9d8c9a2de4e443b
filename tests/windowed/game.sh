# Sourced by the scripts that start the real game: a copy of it in a temporary folder (so its
# save folder goes there), started, waited for and cleaned up after, with the game's log shown
# when a check fails. The sourcing script sets `binary`; `limit` is the seconds of every wait.
set -u
limit=${limit:-20}
work=$(mktemp -d)
pids=
display_holder=
# More files shown by fail (standard error captured, ...).
shown_on_failure=

cleanup() {
  local p
  for p in $pids; do kill -KILL "$p" 2>/dev/null; done
  release_display
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  local f
  echo "FAIL: $*"
  for f in $shown_on_failure "$work/save/Log.txt"; do
    if [ -f "$f" ]; then echo "-- $f:"; cat "$f"; fi
  done
  exit 1
}

# Skips the test (77) without an X display.
need_display() {
  if [ -z "${DISPLAY:-}" ]; then
    echo "no X display (run on scripts/on-xvfb): skipped"
    exit 77
  fi
}

# The X server resets when its last client leaves, and a window opened during the reset finds no
# display (the game then ends saying so; it never runs windowless): a script holds a connection
# of its own from before the game starts to its end.
hold_display() {
  local i
  for ((i = 0; i < 50; ++i)); do
    xprop -root -spy >/dev/null 2>&1 &
    display_holder=$!
    sleep 0.1
    kill -0 "$display_holder" 2>/dev/null && return 0
    wait "$display_holder" 2>/dev/null
  done
  display_holder=
  fail "the X display answers no connection"
}
release_display() {
  if [ -n "$display_holder" ]; then kill "$display_holder" 2>/dev/null; fi
  display_holder=
}

cp "$binary" "$work/kaliso2"
# A data folder, even empty, is data enough to start (without any the game says so and ends).
mkdir "$work/data"
# In a sanitizer build the leak check runs at the game's exit, with the system libraries'
# own leaks suppressed (lsan.supp, through LSAN_OPTIONS from ctest). KALISO_PRELOAD (the GL
# driver, see CMakeLists.txt) is loaded into the game only, so its leaks keep their name.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"

# start_game [STDERR_FILE [ENV SETTINGS...] [-- ARGUMENTS...]]: starts a copy of the game in the
# folder, with those settings of its environment (as env takes them) and arguments; its process
# id goes into `game`. Its standard output goes to the file `game_out` names, when set.
start_game() {
  local err=${1:-/dev/null}
  local settings=() arguments=()
  shift || true
  while [ $# -gt 0 ] && [ "$1" != -- ]; do settings+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  arguments=("$@")
  (cd "$work" && LD_PRELOAD="${KALISO_PRELOAD:-}" exec env "${settings[@]}" ./kaliso2 "${arguments[@]}" 2>"$err" \
    >"${game_out:-/dev/stdout}") &
  game=$!
  pids="$pids $game"
}

# slot_with_progress REPLAY DATA [FRAMES]: the demo data beside the game and a save folder whose
# slot has progress (stage 1-3 played for FRAMES frames, 30 by default, through the replay),
# without the replay's log.
slot_with_progress() {
  ln -s "$2" "$work/data.bin"
  "$1" --folder "$work" --stage 1-3 --frames "${3:-30}" --save-out "$work/save" >/dev/null 2>&1 ||
    fail "the replay could not make the saves"
  rm -f "$work/save/Log.txt"
}

# Every live process running the game's copy, wherever it hangs in the process tree (the helpers
# that show its boxes are the program started again). The test's own -ef compares the files
# themselves: a readlink per process took seconds on a busy machine.
game_processes() {
  local d
  for d in /proc/[0-9]*; do
    [ "$d/exe" -ef "$work/kaliso2" ] && echo "${d#/proc/}"
  done
  return 0
}

# wait_window PID: waits for the game's window (by process and caption, both: xdotool takes either by
# default); its id goes into `wid`.
wait_window() {
  local i
  wid=
  for ((i = 0; i < limit * 10; ++i)); do
    kill -0 "$1" 2>/dev/null || fail "the game ($1) ended before its window appeared"
    wid=$(xdotool search --all --pid "$1" --name '^PIMOLETA GALES2 -ver1\.01-' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  fail "no window titled \"PIMOLETA GALES2 -ver1.01-\" of the game ($1) within ${limit}s"
}

# wait_frames PID: waits until the game's frames run (the window `wid`'s caption shows their rate).
wait_frames() {
  local i
  for ((i = 0; i < limit * 10; ++i)); do
    [[ "$(xdotool getwindowname "$wid" 2>/dev/null)" =~ FPS\[[0-9]+\]$ ]] && return 0
    kill -0 "$1" 2>/dev/null || fail "the game ($1) ended while running"
    sleep 0.1
  done
  fail "no frame rate in the caption within ${limit}s"
}

# wait_played PID FRAMES: waits until the game has run some FRAMES frames more, by the rate its
# caption shows (once a second) over the time passed: a starved machine runs fewer a second, and a
# wait by the clock alone once saw too few of them.
wait_played() {
  local frames=0 last now i
  last=$(date +%s%N)
  for ((i = 0; i < limit * 4 && frames < $2; ++i)); do
    sleep 0.25
    kill -0 "$1" 2>/dev/null || fail "the game ($1) ended while running"
    now=$(date +%s%N)
    [[ "$(xdotool getwindowname "$wid" 2>/dev/null)" =~ FPS\[([0-9]+)\]$ ]] &&
      frames=$((frames + BASH_REMATCH[1] * ((now - last) / 1000000) / 1000))
    last=$now
  done
  ((frames >= $2)) || fail "the game ran $frames frames of $2 within ${limit}s"
}

# wait_end PID: waits for the game to end; its exit code goes into `code`.
wait_end() {
  local i
  for ((i = 0; i < limit * 10; ++i)); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && fail "the game ($1) did not end within ${limit}s"
  wait "$1"
  code=$?
}

# wait_refused PID: waits for a copy that ends at once saying why (another copy uses the save folder)
# to end, closing the message box it shows; its exit code goes into `code`. The box: a window with
# the game's caption that is not a game's 1280 x 720 window. Without one (an X server that cannot
# show SDL's box) the copy ends by itself.
wait_refused() {
  local i box
  for ((i = 0; i < limit * 10; ++i)); do
    kill -0 "$1" 2>/dev/null || break
    box=$(xwininfo -root -tree 2>/dev/null |
      awk '/"PIMOLETA GALES2 -ver1\.01-"/ && $0 !~ / 1280x720[+-]/ {print $1; exit}')
    if [ -n "$box" ]; then
      python3 "$here/close_window.py" "$box" || fail "could not ask the box to close"
      break
    fi
    sleep 0.1
  done
  wait_end "$1"
}

# own_end_logged: the game's log ends as the game's own end leaves it: "kit shut down" last (or, on a
# machine too slow for the end's bound, the line of the end cut there), and no library's exit() said
# (the program's own exit taken for one).
own_end_logged() {
  local last
  last=$(tail -n 1 "$work/save/Log.txt")
  [[ "$last" =~ :\ kit\ shut\ down$ || "$last" =~ ,\ and\ the\ end\ that\ followed\ did\ not\ finish\ within ]] ||
    fail "\"kit shut down\" is not the log's last line"
  if grep -q "called exit" "$work/save/Log.txt" ${shown_on_failure:-}; then fail "the game's own exit was taken for a library's"; fi
}

# wait_signals_caught PID [MASK]: waits until the game itself (not the shell that starts it)
# catches the signals of MASK (as /proc/PID/status writes it; 4003: SIGHUP, SIGINT and SIGTERM).
wait_signals_caught() {
  local i mask want=$((0x${2:-4003}))
  for ((i = 0; i < limit * 100; ++i)); do
    kill -0 "$1" 2>/dev/null || fail "the game ($1) ended before it caught the end signals"
    if [ "/proc/$1/exe" -ef "$work/kaliso2" ]; then
      mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null)
      (((0x${mask:-0} & want) == want)) && return 0
    fi
    sleep 0.01
  done
  fail "the game ($1) did not catch the signals of mask ${2:-4003} within ${limit}s"
}
