#!/usr/bin/env bash
# Screenshots of the surfaces that show Japanese text - each menu, the overwrite
# question, the add dialog and the folder chooser - under ja_JP.UTF-8 and C.UTF-8, and
# of the About box with its frame at scale 1 and at QT_SCALE_FACTOR=2 (about-box.png,
# about-box-scale-2.png), where its picture is the icon's 64 x 64 image.
# Runs the real program on a virtual screen (Xvfb) with the openbox window manager and
# drives it with xdotool, as a user would with the keyboard.
#
#     scripts/take-screenshots.sh [build folder] [output folder]
#
# Needs the packages of `scripts/install-deps.sh screenshots` and the locale ja_JP.UTF-8
# (made here with localedef when missing and running as root).
set -euo pipefail

build=$(realpath "${1:-build}")
out=$(realpath "${2:-docs}")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib/screenshots.sh
source "$here/lib/screenshots.sh"

if [ -z "${NOTAREX_SHOTS_ON_XVFB:-}" ]; then
  if ! locale -a | grep -ix 'ja_JP.utf8' >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then
      localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
    else
      echo "the locale ja_JP.UTF-8 is missing: sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8" >&2
      exit 1
    fi
  fi
fi
on_virtual_screen 800x600x24 "$here/take-screenshots.sh" "$build" "$out"

work=$(mktemp -d)
wm=""
runner=""
cleanup() {
  [ -n "$runner" ] && kill "$runner" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

openbox --sm-disable &
wm=$!
wait_for xprop -root _NET_SUPPORTING_WM_CHECK
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# The number of the program's windows that are mapped (menus and dialogs included).
windows_shown() {
  xdotool search --onlyvisible --pid "$runner" 2>/dev/null | wc -l
}
more_windows_than() {
  [ "$(windows_shown)" -gt "$1" ]
}
windows_back_to() {
  [ "$(windows_shown)" -le "$1" ]
}

# Saves the screen as a small palette PNG once everything has been drawn.
shot() {
  settle_screen "$work/screen.png" 40 0.1
  palette_png "$work/screen.png" "$out/$1.png" -trim +repage -bordercolor '#808080' -border 1 \
    -colors 128
}

# Opens a surface with the keys given, shoots it and closes it with Escape.
surface() {
  local name=$1
  shift
  local base
  base=$(windows_shown)
  xdotool key --clearmodifiers "$@"
  wait_for more_windows_than "$base"
  shot "$name"
  # Escape closes the innermost menu or the dialog; repeat until all are gone.
  for _ in 1 2 3; do
    windows_back_to "$base" && break
    xdotool key Escape
    sleep 0.2
  done
  wait_for windows_back_to "$base"
}

for locale in ja_JP.UTF-8 C.UTF-8; do
  case $locale in
    ja_JP.UTF-8) tag=ja ;;
    *) tag=c ;;
  esac
  # A home folder with a Japanese name, which the file dialogs list in their sidebar.
  home="$work/$tag/ホームフォルダー"
  mkdir -p "$home/bin" "$home/music/sub" "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  cp "$build/notarex-runner" "$build/notarex" "$home/bin/"
  : >"$home/music/a.mid"
  : >"$home/music/a.mus"  # an existing result: the list run asks before overwriting
  : >"$home/music/b.mid"
  printf '[Window]\r\nTop=30\r\nLeft=30\r\nHeight=260\r\nWidth=420\r\n[Setting]\r\nOutputFolder=%s/\r\nnotarexPath=%s\r\nIconCnv=0\r\n' \
    "$home/music" "$home/bin/notarex" >"$home/bin/notarex-runner.ini"

  (cd "$home/music" &&
    exec env -i PATH="$PATH" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" \
      HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
      LANG="$locale" LC_ALL="$locale" "$home/bin/notarex-runner" "$home/music/a.mid") &
  runner=$!
  wait_for xdotool search --onlyvisible --pid "$runner"
  window=$(xdotool search --onlyvisible --pid "$runner" | head -1)
  xdotool windowactivate --sync "$window"
  wait_for sh -c "[ \"\$(xdotool getactivewindow)\" = '$window' ]"

  surface "$tag-menu-file" alt+f
  surface "$tag-menu-settings" alt+s s
  surface "$tag-menu-help" alt+h
  surface "$tag-add-dialog" alt+f a
  surface "$tag-folder-chooser" alt+f f
  surface "$tag-overwrite-question" Return

  kill "$runner"
  wait "$runner" || true
  runner=""
done

# The About box on its own, with the window manager's frame, on a screen scaled by $2.
about_box_shot() {
  local name=$1 scale=$2
  home="$work/about-$scale/ホームフォルダー"
  mkdir -p "$home/bin" "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  cp "$build/notarex-runner" "$build/notarex" "$home/bin/"
  printf '[Window]\r\nTop=30\r\nLeft=30\r\n[Setting]\r\nnotarexPath=%s\r\nIconCnv=0\r\n' \
    "$home/bin/notarex" >"$home/bin/notarex-runner.ini"
  (cd "$home" &&
    exec env -i PATH="$PATH" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" \
      HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
      LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 QT_SCALE_FACTOR="$scale" "$home/bin/notarex-runner") &
  runner=$!
  wait_for xdotool search --onlyvisible --pid "$runner"
  window=$(xdotool search --onlyvisible --pid "$runner" | head -1)
  xdotool windowactivate --sync "$window"
  wait_for sh -c "[ \"\$(xdotool getactivewindow)\" = '$window' ]"
  xdotool key --clearmodifiers alt+h a
  wait_for xdotool search --all --onlyvisible --pid "$runner" --name "バージョン情報"
  local box
  box=$(xdotool search --all --onlyvisible --pid "$runner" --name "バージョン情報" | head -1)
  # The box's frame: its client area widened by the extents openbox gives it.
  wait_for sh -c "xprop -id $box _NET_FRAME_EXTENTS | grep -q ="
  local info x y width height left right top bottom
  info=$(xwininfo -id "$box")
  x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  width=$(awk '/Width:/ {print $NF}' <<<"$info")
  height=$(awk '/Height:/ {print $NF}' <<<"$info")
  IFS=', ' read -r left right top bottom <<<"$(xprop -id "$box" _NET_FRAME_EXTENTS | sed 's/.*= //')"
  settle_screen "$work/screen.png" 40 0.1
  palette_png "$work/screen.png" "$out/$name.png" \
    -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
    +repage +dither -colors 128
  xdotool key Escape Return
  kill "$runner" 2>/dev/null || true
  wait "$runner" || true
  runner=""
}
about_box_shot about-box 1
about_box_shot about-box-scale-2 2
