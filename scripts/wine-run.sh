#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine, as on a Japanese Windows
# (code page 932): wine-run.sh <program.exe> [arguments...]. The Wine prefix is
# $NOTAREX_WINEPREFIX (default: .cache/wineprefix beside the project's sources); it is
# made on first use, with QT_QPA_PLATFORM=offscreen in its user environment so that the
# window tests run without a display. The Japanese locale is generated when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${NOTAREX_WINEPREFIX:-$root/.cache/wineprefix}
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# The prefix is made once; concurrent first runs wait for each other.
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -e "$prefix/.notarex-ready" ]; then
    if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
      as_root=()
      [ "$(id -u)" -eq 0 ] || as_root=(sudo)
      sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen 2>/dev/null ||
        "${as_root[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
      "${as_root[@]}" locale-gen >/dev/null
    fi
    wineboot --init >/dev/null 2>&1
    wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.notarex-ready"
  fi
) 9>"$prefix.lock"
exec wine "$@"
