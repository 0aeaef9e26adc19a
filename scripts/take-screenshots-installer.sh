#!/usr/bin/env bash
# Screenshots of every page of the Windows installer and of its uninstaller, as a
# Japanese Windows shows them: the setup.exe of the Windows build runs under Wine (code
# page 932, Japanese locale, the fonts of a Japanese Windows by name) on a virtual screen
# (Xvfb), and is stepped through with the Enter key, as a user who takes every default.
# The installer's page of the files being installed goes by too fast to be taken.
#
#     scripts/take-screenshots-installer.sh [Windows build folder] [output folder]
#
# Writes windows-installer-<n>-<page>.png and windows-uninstaller-<n>-<page>.png to the
# output folder. Installs into a Wine prefix of its own, made anew each time
# ($NOTAREX_INSTALLER_SHOTS_WINEPREFIX, default .cache/wineprefix-installer-shots beside
# the sources). Needs the packages of `scripts/install-deps.sh windows` and
# `scripts/install-deps.sh screenshots`.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(realpath "${1:-build-windows}")
out=$(realpath "${2:-docs}")
# shellcheck source=scripts/lib/screenshots.sh
source "$here/lib/screenshots.sh"
on_virtual_screen 800x600x24 "$here/take-screenshots-installer.sh" "$build" "$out"

setups=("$build"/notarex-runner-*-setup.exe)
[ -f "${setups[0]}" ] || {
  echo "no notarex-runner-*-setup.exe in $build (bash scripts/build-windows.sh makes it)" >&2
  exit 1
}
setup=${setups[0]}

shots_wine "${NOTAREX_INSTALLER_SHOTS_WINEPREFIX:-$root/.cache/wineprefix-installer-shots}"
wait_seconds=30

work=$(mktemp -d)
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A new prefix in which Wine draws the frames. The pages are in Wine's own Japanese
# fonts, which are wider than those of a Japanese Windows: texts that fit there fit on
# Windows. With NOTAREX_SHOTS_WINDOWS_FONTS=1 the fonts of a Japanese Windows are there
# by name instead, as take-screenshots-windows.sh has them (IPAPGothic, the same metrics).
rm -rf "$WINEPREFIX"
make_shots_prefix "${NOTAREX_SHOTS_WINDOWS_FONTS:-0}"

# The dialog's window (Wine's own frame: the X window is the whole frame).
dialog_of() {
  xdotool search --onlyvisible --name "$1" | head -1
}

# Saves the settled screen, cut to the dialog named like $2, as $1.png, a small palette
# PNG; remembers the screen to tell the next page by.
last=""
shot() {
  local window
  settle_screen "$work/screen.png" 100 0.3
  window=$(dialog_of "$2")
  last=$(md5sum <"$work/screen.png")
  palette_png "$work/screen.png" "$out/$1.png" -crop "$(frame_of "$window")" +repage -strip \
    -colors 64
}

# Presses Enter in the dialog named like $1 and waits until the screen shows something else.
next() {
  local window
  window=$(dialog_of "$1")
  xdotool windowfocus --sync "$window" key Return
  for _ in $(seq 200); do
    import -window root "$work/screen.png"
    [ "$(md5sum <"$work/screen.png")" != "$last" ] && return 0
    sleep 0.1
  done
  echo "the page did not change after Enter" >&2
  return 1
}

name='notarex実行ツール'
wine "$setup" &
wait_for xdotool search --onlyvisible --name "$name"
shot windows-installer-1-kind "$name"
next "$name"
shot windows-installer-2-folder "$name"
next "$name"
shot windows-installer-3-components "$name"
next "$name"
# The files are installed in a moment; the last page follows.
sleep 3
shot windows-installer-4-finished "$name"
next "$name" || true
wineserver -w

uninstaller=$(find "$WINEPREFIX/drive_c/users" -path '*/Programs/notarex-runner/uninstall.exe' | head -1)
[ -n "$uninstaller" ] || {
  echo "the installer installed no uninstall.exe" >&2
  exit 1
}
wine "$uninstaller" &
wait_for xdotool search --onlyvisible --name "$name"
shot windows-uninstaller-1-confirm "$name"
next "$name"
shot windows-uninstaller-2-components "$name"
next "$name"
sleep 3
shot windows-uninstaller-3-finished "$name"
next "$name" || true
wineserver -w
