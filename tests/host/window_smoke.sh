#!/usr/bin/env bash
# The window under a virtual X server: open it, click into it, take a screenshot, quit.
# Usage: window_smoke.sh MUNCHMILL WORKDIR. Exit 77 (skipped) without xvfb-run.
set -euo pipefail
host=$1
work=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cat >"$work/smoke.txt" <<SCRIPT
wait 1
tap 320 568
wait 0.5
shot $work/window.png
quit
SCRIPT
status=0
# X11 and the display driver keep allocations until the process ends that are not ours to free;
# the leak check of sanitizer builds is for our code and runs in the other tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
env -u WAYLAND_DISPLAY xvfb-run -a -s "-screen 0 800x1000x24" \
  "$host" --window --script "$work/smoke.txt" --save "$work/save" --log debug >"$work/out.txt" 2>&1 || status=$?
cat "$work/out.txt"
if [ "$status" -ne 0 ]; then
  echo "munchmill exited with $status"
  exit 1
fi
# The click went through the window's event queue to the game.
if ! grep -q "touch began at 320,568" "$work/out.txt" || ! grep -q "touch ended at 320,568" "$work/out.txt"; then
  echo "the click did not reach the game"
  exit 1
fi
# A PNG was written.
if [ "$(head -c 8 "$work/window.png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "no screenshot written"
  exit 1
fi
echo "window smoke test passed"
