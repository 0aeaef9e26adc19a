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

if [ -z "${NOTAREX_SHOTS_ON_XVFB:-}" ]; then
  exec env NOTAREX_SHOTS_ON_XVFB=1 xvfb-run -a -s '-screen 0 1024x768x24' \
    "$here/take-screenshots-windows.sh" "$build" "$out"
fi

export WINEPREFIX=${NOTAREX_SHOTS_WINEPREFIX:-$root/.cache/wineprefix-shots}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
unset QT_QPA_PLATFORM

work=$(mktemp -d)
runner=""
cleanup() {
  [ -n "$runner" ] && kill "$runner" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -f "$WINEPREFIX/dosdevices/m:"
  rm -rf "$work"
}
trap cleanup EXIT

# Polls `$@` until it succeeds; fails after about twenty seconds.
wait_for() {
  for _ in $(seq 400); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  echo "gave up waiting for: $*" >&2
  return 1
}

# The prefix, made once: Wine draws the window frames itself (no window manager runs),
# with the caption buttons from its own Marlett font, which Debian's Wine keeps outside
# the prefix's font folder; and Qt takes its default platform, the Windows one. The
# fonts of a Japanese Windows are there by name, as IPAPGothic (the same metrics):
# "ＭＳ Ｐゴシック" for the windows and "MS UI Gothic", the face behind "MS Shell Dlg"
# of the menus (without it Wine draws their Latin letters in a serif face).
mkdir -p "$(dirname "$WINEPREFIX")"
if [ ! -e "$WINEPREFIX/.notarex-shots-ready" ]; then
  wineboot --init >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  for face in "ＭＳ Ｐゴシック" "MS PGothic" "MS UI Gothic"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d IPAPGothic /f \
      >/dev/null 2>&1
  done
  wineserver -w
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  touch "$WINEPREFIX/.notarex-shots-ready"
fi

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
ln -sfn "$work" "$WINEPREFIX/dosdevices/m:"
windows_path() {
  local path=${1#"$work"}
  echo "M:${path//\//\\}"
}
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
  local file="$out/$1.png" geometry=${2:-}
  # Two equal captures in a row: nothing is still being drawn.
  local previous=""
  for _ in $(seq 60); do
    import -window root "$work/screen.png"
    local sum
    sum=$(md5sum <"$work/screen.png")
    [ "$sum" = "$previous" ] && break
    previous=$sum
    sleep 0.2
  done
  local cut=(-trim)
  [ -n "$geometry" ] && cut=(-crop "$geometry")
  convert "$work/screen.png" "${cut[@]}" +repage -strip -bordercolor '#808080' -border 1 \
    -colors 128 "PNG8:$file"
  echo "$file"
}

# The window frames are Wine's own: the X window of a top-level window is the whole frame.
frame_of() {
  local WIDTH HEIGHT X Y WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

shot windows-main-window
main=$(xdotool search --onlyvisible --name 'notarex' | head -1)
xdotool windowfocus --sync "$main"
# Help, then About (the menu's access keys).
xdotool key --clearmodifiers alt+h a
wait_for xdotool search --onlyvisible --name 'バージョン情報'
about=$(xdotool search --onlyvisible --name 'バージョン情報' | head -1)
shot windows-about-box "$(frame_of "$about")"
