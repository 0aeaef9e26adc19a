# shellcheck shell=bash
# What the screenshot scripts (scripts/take-*screenshot*.sh) share, sourced by them
# (bash with set -euo pipefail): the virtual screen they run on, waiting, the settled
# screen and its pictures, and the Wine prefix that draws Windows' windows.

# on_virtual_screen <WxHxD> <script> [arguments...]: runs the script again on a virtual
# screen of that size (Xvfb on a free display), unless it runs on one already.
on_virtual_screen() {
  [ -z "${NOTAREX_SHOTS_ON_XVFB:-}" ] || return 0
  local screen=$1
  shift
  exec env NOTAREX_SHOTS_ON_XVFB=1 xvfb-run -a -s "-screen 0 $screen" "$@"
}

# wait_for <command...>: polls the command until it succeeds; fails after
# $wait_seconds seconds (default 10).
wait_for() {
  for _ in $(seq $((${wait_seconds:-10} * 20))); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  echo "gave up waiting for: $*" >&2
  return 1
}

# settle_screen <file> <tries> <pause>: captures the screen into <file> until two
# captures in a row are equal (nothing is still being drawn), at most <tries> times,
# <pause> seconds apart.
settle_screen() {
  local file=$1 tries=$2 pause=$3 previous="" sum
  for _ in $(seq "$tries"); do
    import -window root "$file"
    sum=$(md5sum <"$file")
    [ "$sum" = "$previous" ] && return 0
    previous=$sum
    sleep "$pause"
  done
}

# palette_png <screen> <picture> <convert options...>: the captured screen, changed by
# the options (cut, border, colours), as a small palette PNG; prints its name.
palette_png() {
  local screen=$1 picture=$2
  shift 2
  convert "$screen" "$@" "PNG8:$picture"
  echo "$picture"
}

# frame_of <window>: the window's geometry, WxH+X+Y (with Wine's own frames the X
# window of a top-level window is the whole frame).
frame_of() {
  local WIDTH HEIGHT X Y WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# shots_wine <prefix>: Wine with the prefix, quiet, under the Japanese locale (code page
# 932), for the rest of the script.
shots_wine() {
  export WINEPREFIX=$1
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
}

# make_shots_prefix <windows fonts: 0 or 1>: makes $WINEPREFIX, in which Wine draws the
# window frames itself (no window manager runs), with the caption buttons from its own
# Marlett font, which Debian's Wine keeps outside the prefix's font folder. With 1, the
# fonts of a Japanese Windows are there by name, as IPAPGothic (the same metrics):
# "ＭＳ Ｐゴシック" for the windows and "MS UI Gothic", the face behind "MS Shell Dlg" of
# the menus (without it Wine draws their Latin letters in a serif face).
make_shots_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot --init >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  if [ "$1" = 1 ]; then
    for face in "ＭＳ Ｐゴシック" "MS PGothic" "MS UI Gothic"; do
      wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d IPAPGothic /f \
        >/dev/null 2>&1
    done
  fi
  wineserver -w
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}

# shots_prefix_once: $WINEPREFIX as make_shots_prefix makes it with the fonts of a
# Japanese Windows, made on the first run and kept for the later ones.
shots_prefix_once() {
  if [ ! -e "$WINEPREFIX/.notarex-shots-ready" ]; then
    make_shots_prefix 1
    touch "$WINEPREFIX/.notarex-shots-ready"
  fi
}

# end_wine_shots: the end of a script that shows a Windows program on drive M: (trap
# end_wine_shots EXIT): the program ($runner, when set) and the prefix's Wine server
# end, drive M: and the work folder ($work) go.
end_wine_shots() {
  [ -n "${runner:-}" ] && kill "$runner" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -f "$WINEPREFIX/dosdevices/m:"
  rm -rf "$work"
}

# drive_m <folder>: makes <folder> drive M: of $WINEPREFIX, so that the paths given to
# the program read like a user's; windows_path <path in it> then names a file there.
drive_m() {
  shots_drive_m=$1
  ln -sfn "$1" "$WINEPREFIX/dosdevices/m:"
}
windows_path() {
  local path=${1#"$shots_drive_m"}
  echo "M:${path//\//\\}"
}
