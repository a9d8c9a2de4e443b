#!/usr/bin/env bash
# Smoke test of the effect gallery: effectgallery.sh <effectgallery binary> <demo data.bin>
# Runs it from a copy beside the demo data for a fixed number of frames and
# expects exit code 0 and its frame-rate line with no errors logged.
set -u
binary=$1
data=$2

if [ -z "${DISPLAY:-}" ]; then
  echo "no X display (run on scripts/on-xvfb): skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$binary" "$work/effectgallery"
cp "$data" "$work/data.bin"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
out=$(cd "$work" && LD_PRELOAD="${KALISO_PRELOAD:-}" timeout 100 ./effectgallery --frames 240)
code=$?
echo "$out"
if [ "$code" -ne 0 ]; then
  echo "FAIL: exit code $code"
  [ -f "$work/save/Log.txt" ] && cat "$work/save/Log.txt"
  exit 1
fi
if ! grep -Eq '^effectgallery: 240 frames in [0-9.]+ s, [0-9.]+ frames per second, 0 log errors$' <<<"$out"; then
  echo "FAIL: no frame-rate line, or errors in the kit log"
  [ -f "$work/save/Log.txt" ] && cat "$work/save/Log.txt"
  exit 1
fi
echo "ok"
