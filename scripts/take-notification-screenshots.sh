#!/usr/bin/env bash
# Takes the pictures of the converter's desktop notification: a run of four files (a
# good one, the same cut short, converted with warnings, and two that are not MIDI),
# under ja_JP.UTF-8 and C.UTF-8, shown by a real notification daemon
# (dunst) on a private session bus and a virtual screen (Xvfb).
#
#   bash scripts/take-notification-screenshots.sh [BUILD_DIR] [OUT_DIR]
#
# Writes OUT_DIR/ja-notification.png and OUT_DIR/c-notification.png (defaults: build,
# docs). Needs dunst, imagemagick and the locale ja_JP.UTF-8.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
out=$(cd "${2:-docs}" && pwd)
# shellcheck source=scripts/lib/screenshots.sh
source "$src/scripts/lib/screenshots.sh"
on_virtual_screen 1000x400x24 "$src/scripts/take-notification-screenshots.sh" "$build" "$out"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cat >"$work/dunstrc" <<RC
[global]
    font = IPAPGothic 11
    width = 760
    height = 200
    origin = top-right
    offset = 10x10
    icon_path = $src/resources/icons/hicolor/64x64/apps
    max_icon_size = 48
    frame_width = 2
    format = "<b>%s</b>\n%b"
[urgency_critical]
    background = "#fdf6e3"
    foreground = "#222222"
    frame_color = "#cc3333"
    timeout = 0
[urgency_normal]
    background = "#fdf6e3"
    foreground = "#222222"
    timeout = 0
RC
read -r DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd " ")
export DBUS_SESSION_BUS_ADDRESS
dunst -config "$work/dunstrc" & dunst=$!
sleep 1
mkdir -p "$work/曲"; cp "$src"/tests/data/freedink-104.mid "$work/曲/good.mid"
head -c 200 "$src"/tests/data/freedink-104.mid >"$work/曲/cut.mid"
echo junk >"$work/曲/bad-one.mid"; printf 'RIFF\004\000\000\000WAVE' >"$work/曲/bad-two.mid"
for lang in ja_JP.UTF-8 C.UTF-8; do
  (cd "$work/曲" && LANG=$lang LC_ALL=$lang "$build"/notarex /x1 good.mid cut.mid bad-one.mid bad-two.mid 2>/dev/null >/dev/null) || true
  sleep 1.5
  tag=ja; [ "$lang" = C.UTF-8 ] && tag=c
  import -window root -crop 790x115+205+5 +repage "$out/$tag-notification.png"
  dunstctl close-all || true
  sleep 0.5
done
kill $dunst; kill "$DBUS_SESSION_BUS_PID"
