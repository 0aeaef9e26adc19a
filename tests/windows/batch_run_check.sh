#!/usr/bin/env bash
# End-to-end batch run of the Windows build under Wine (scripts/wine-run.sh: its Wine
# prefix, Japanese locale, Qt headless): the portable .zip of the Windows build folder is
# unpacked, notarex-runner.exe converts sample files as when they are dropped on its
# icon, and each .mus must be byte for byte what the Linux build's notarex writes.
# The batch run creates the program's (hidden) window, so Qt needs a platform: the
# prefix names the offscreen one, which the zip leaves out (a user's Windows has a
# display), so the unpacked copy gets the build folder's. tests/windows/portable_check.sh
# runs the zip as it is, on a display.
#   tests/windows/batch_run_check.sh [windows build folder] [Linux notarex]
# (defaults: build-windows, build/notarex)
set -euo pipefail
source "$(dirname "$0")/common.sh"
windows_build=$(cd "${1:-$project_root/build-windows}" && pwd)
linux_notarex=$(realpath "${2:-$project_root/build/notarex}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
portable=$(unpack_portable "$(portable_zip "$windows_build")" "$work/unpacked")
cp "$windows_build/platforms/qoffscreen.dll" "$portable/platforms/"
batch_run_check "$work/run" "$portable" "$linux_notarex" "$project_root/scripts/wine-run.sh"
echo "batch_run_check: passed"
