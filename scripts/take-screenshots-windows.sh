#!/usr/bin/env bash
# Screenshots of the Windows program's main window and About box, as a Japanese Windows
# shows them: notarex-runner.exe of the Windows build runs under Wine (code page 932,
# Japanese locale) on a virtual screen (Xvfb), with a few files with Japanese names in
# its list, and Wine's own window frames.
#
#     scripts/take-screenshots-windows.sh [Windows build folder] [output folder]
#
# Writes windows-main-window.png and windows-about-box.png to the output folder. Uses its own Wine prefix,
# $NOTAREX_SHOTS_WINEPREFIX (default: .cache/wineprefix-shots beside the sources): the
# test prefix sets QT_QPA_PLATFORM=offscreen, which draws nothing on the screen. Needs the
# packages of `scripts/install-deps.sh windows` and `scripts/install-deps.sh screenshots`.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(realpath "${1:-build-windows}")
out=$(realpath "${2:-docs}")
# shellcheck source=scripts/lib/screenshots.sh
source "$here/lib/screenshots.sh"
on_virtual_screen 1024x768x24 "$here/take-screenshots-windows.sh" "$build" "$out"

shots_wine "${NOTAREX_SHOTS_WINEPREFIX:-$root/.cache/wineprefix-shots}"
unset QT_QPA_PLATFORM
wait_seconds=20

work=$(mktemp -d)
runner=""
trap end_wine_shots EXIT

# The prefix, made once, with Wine's frames and the fonts of a Japanese Windows by name;
# Qt takes its default platform, the Windows one.
shots_prefix_once

# The program with its runtime in a folder of its own, the settings file beside it.
app="$work/notarex"
mkdir -p "$app" "$work/曲" "$work/出力"
cp "$build/notarex-runner.exe" "$build"/*.dll "$app/"
cp -r "$build/platforms" "$build/styles" "$build/imageformats" "$app/"
if [ -e "$build/notarex.exe" ]; then
  cp "$build/notarex.exe" "$app/"
else
  : >"$app/notarex.exe"  # only looked at, never started here
fi
for name in "ソナタ 第1番.mid" "きらきら星.mid" "祭囃子 (2024).rmi"; do
  : >"$work/曲/$name"
done
# The work folder is drive M: of the program, so that its paths read like a user's.
drive_m "$work"
# The settings file is text in the ANSI code page, Shift-JIS (932) here.
printf '[Window]\r\nTop=40\r\nLeft=40\r\nHeight=300\r\nWidth=460\r\n[Setting]\r\nOutputFolder=%s\\\r\nnotarexPath=%s\r\nIconCnv=0\r\n' \
  "$(windows_path "$work/出力")" "$(windows_path "$app/notarex.exe")" |
  iconv -f UTF-8 -t CP932 >"$app/notarex-runner.ini"

wine "$app/notarex-runner.exe" \
  "$(windows_path "$work/曲/ソナタ 第1番.mid")" \
  "$(windows_path "$work/曲/きらきら星.mid")" \
  "$(windows_path "$work/曲/祭囃子 (2024).rmi")" &
runner=$!
wait_for xdotool search --onlyvisible --name 'notarex'

# Saves the screen, once everything has been drawn, cut to `geometry` (WxH+X+Y; empty:
# whatever is not the empty screen) as a small palette PNG.
shot() {
  local geometry=${2:-}
  settle_screen "$work/screen.png" 60 0.2
  local cut=(-trim)
  [ -n "$geometry" ] && cut=(-crop "$geometry")
  palette_png "$work/screen.png" "$out/$1.png" "${cut[@]}" +repage -strip \
    -bordercolor '#808080' -border 1 -colors 128
}

shot windows-main-window
main=$(xdotool search --onlyvisible --name 'notarex' | head -1)
xdotool windowfocus --sync "$main"
# Help, then About (the menu's access keys).
xdotool key --clearmodifiers alt+h a
wait_for xdotool search --onlyvisible --name 'バージョン情報'
about=$(xdotool search --onlyvisible --name 'バージョン情報' | head -1)
shot windows-about-box "$(frame_of "$about")"
