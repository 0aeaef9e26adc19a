#!/usr/bin/env bash
# Runs a command with a display of its own: a virtual screen (Xvfb) on a free display
# number, which Xvfb picks itself (-displayfd), so that runs in parallel never take the
# same one. For the Windows tests that need what Wine only gives with a display (a
# console window of a program's own).
#   tests/windows/with_display.sh <command> [arguments...]
#
# Wine opens its console windows on the display of the process that started its server,
# and a server started without one (by the tests that need none) gives no console window.
# So these runs take a Wine prefix of their own ($NOTAREX_WINEPREFIX with "-display"),
# one run at a time, each with a server of its own started on its own display.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export NOTAREX_WINEPREFIX="${NOTAREX_WINEPREFIX:-$root/.cache/wineprefix}-display"
mkdir -p "$(dirname "$NOTAREX_WINEPREFIX")"
exec 8>"$NOTAREX_WINEPREFIX.display-lock"
flock 8
# A server left by an earlier run, on a display that is gone, ends first.
if [ -e "$NOTAREX_WINEPREFIX/.notarex-ready" ]; then
  WINEPREFIX=$NOTAREX_WINEPREFIX wineserver -k 2>/dev/null || true
  WINEPREFIX=$NOTAREX_WINEPREFIX wineserver -w 2>/dev/null || true
fi
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# -noreset: by default Xvfb resets when its last client leaves, and the reset closes every
# connection still being set up (Wine's programs connect one after another).
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/log" &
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
# The server goes with this run's display.
WINEPREFIX=$NOTAREX_WINEPREFIX wineserver -k 2>/dev/null || true
WINEPREFIX=$NOTAREX_WINEPREFIX wineserver -w 2>/dev/null || true
exit "$status"
