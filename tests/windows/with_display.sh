#!/usr/bin/env bash
# Runs a command with a display of its own: a virtual screen (Xvfb) on a free display
# number, which Xvfb picks itself (-displayfd), so that runs in parallel never take the
# same one. For the Windows tests that need what Wine only gives with a display (a
# console window of a program's own).
#   tests/windows/with_display.sh <command> [arguments...]
set -euo pipefail
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/log" &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/log" >&2; echo "with_display.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "with_display.sh: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
status=0
"$@" || status=$?
exit "$status"
