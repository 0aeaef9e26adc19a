#!/usr/bin/env bash
# The picture of the converter's notification on Windows: notarex-runner.exe of the
# Windows build, with IconCnv=1, is given two files as a drop on its icon gives them (one
# of them broken) and starts notarex.exe in a console of its own; Wine's desktop
# (explorer /desktop=..., which has a notification area) shows the notification, under
# the Japanese locale (code page 932), on a virtual screen (Xvfb).
#
#     scripts/take-notification-screenshot-windows.sh [Windows build folder] [output folder]
#
# Writes windows-notification.png (all converted), windows-notification-failed.png
# (one failed: the error notification and the console that waits for Enter) and
# windows-notification-four-files.png (a good file, the same cut short, converted with
# warnings, and two files that are not MIDI: the counts, the failed and the warned files
# in the notification, the summary line in the console) to the output folder (defaults: build-windows, docs). Uses the Wine prefix of
# scripts/take-screenshots-windows.sh ($NOTAREX_SHOTS_WINEPREFIX, default
# .cache/wineprefix-shots beside the sources), made as that script makes it. Needs the
# packages of `scripts/install-deps.sh windows` and `scripts/install-deps.sh screenshots`.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(realpath "${1:-build-windows}")
out=$(realpath "${2:-docs}")
# shellcheck source=scripts/lib/screenshots.sh
source "$here/lib/screenshots.sh"
on_virtual_screen 1024x768x24 "$here/take-notification-screenshot-windows.sh" "$build" "$out"

shots_wine "${NOTAREX_SHOTS_WINEPREFIX:-$root/.cache/wineprefix-shots}"
unset QT_QPA_PLATFORM NOTAREX_NO_NOTIFICATION

work=$(mktemp -d)
trap end_wine_shots EXIT

# The prefix, as scripts/take-screenshots-windows.sh makes it (Wine's frames, the fonts
# of a Japanese Windows by name).
shots_prefix_once

# The program and the converter in a folder of their own, the settings file beside them.
app="$work/notarex"
mkdir -p "$app" "$work/曲" "$work/出力"
cp "$build/notarex-runner.exe" "$build/notarex.exe" "$build"/*.dll "$app/"
cp -r "$build/platforms" "$build/styles" "$build/imageformats" "$build/locale" "$app/"
cp "$root/tests/data/freedink-12.mid" "$work/曲/ソナタ 第1番.mid"
cp "$root/tests/data/csound-polyaft.mid" "$work/曲/きらきら星.mid"
echo "not MIDI" >"$work/曲/壊れた曲.mid"
cp "$root/tests/data/freedink-104.mid" "$work/曲/good.mid"
head -c 200 "$root/tests/data/freedink-104.mid" >"$work/曲/cut.mid"
echo "not MIDI" >"$work/曲/bad-one.mid"
printf 'RIFF\004\000\000\000WAVE' >"$work/曲/bad-two.mid"
# The work folder is drive M: of the program, so that its paths read like a user's.
drive_m "$work"
# The settings file is text in the ANSI code page, Shift-JIS (932) here.
printf '[Setting]\r\nOutputFolder=%s\\\r\nnotarexPath=%s\r\nIconCnv=1\r\n' \
  "$(windows_path "$work/出力")" "$(windows_path "$app/notarex.exe")" |
  iconv -f UTF-8 -t CP932 >"$app/notarex-runner.ini"

# Waits until the notification shows (the lower right part of the screen, above the
# taskbar, turns from the desktop's blue to the notification's light colour; at most 60
# seconds), then saves the screen cut to `geometry` as a small palette PNG.
shot() {
  local file="$out/$1.png" geometry=$2
  for _ in $(seq 120); do
    import -window root "$work/screen.png"
    local light
    light=$(convert "$work/screen.png" -crop 150x20+850+700 -colorspace Gray \
      -format '%[fx:mean>0.7]' info:)
    [ "$light" = 1 ] && break
    sleep 0.5
  done
  [ "$light" = 1 ] || return 1
  sleep 0.5
  import -window root "$work/screen.png"
  palette_png "$work/screen.png" "$file" -crop "$geometry" +repage -strip \
    -bordercolor '#808080' -border 1 -colors 128
}

# Starts the program on Wine's desktop with `files` (names in the folder 曲), as the
# shell starts it for a drop on its icon, and takes the picture `name`. The desktop
# named "shell" is the one with Wine's taskbar and its notification area.
take() {
  local name=$1 geometry=$2
  shift 2
  local arguments=()
  for file in "$@"; do
    arguments+=("$(windows_path "$work/曲/$file")")
  done
  # On a loaded machine the notification may come and go between two looks: a second
  # try then.
  for try in 1 2; do
    wine explorer /desktop=shell,1024x768 "$(windows_path "$app/notarex-runner.exe")" \
      "${arguments[@]}" >/dev/null 2>&1 &
    local shown=0
    shot "$name" "$geometry" && shown=1
    wineserver -k 2>/dev/null || true
    wait || true
    [ "$shown" = 1 ] && return 0
    echo "no notification showed for $name (try $try)" >&2
  done
  return 1
}

# All converted: the notification and the notification area (the console is hidden).
take windows-notification 560x150+464+618 "ソナタ 第1番.mid" "きらきら星.mid"
# One failed: the whole screen, with the console that waits for Enter.
take windows-notification-failed 1024x768+0+0 "ソナタ 第1番.mid" "壊れた曲.mid"
# Converted, converted with warnings and failed: the whole screen, with the console's
# summary line above the wait for Enter.
take windows-notification-four-files 1024x768+0+0 good.mid cut.mid bad-one.mid bad-two.mid
