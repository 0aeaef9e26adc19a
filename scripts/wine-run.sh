#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine, as on a Japanese Windows
# (code page 932): wine-run.sh <program.exe> [arguments...]. The Wine prefix is
# $NOTAREX_WINEPREFIX (default: .cache/wineprefix beside the project's sources); it is
# made on first use, with QT_QPA_PLATFORM=offscreen in its user environment so that the
# window tests run without a display. With NOTAREX_WINE_DESKTOP=1 the prefix is made as
# a user's Windows has it, with nothing added (Qt then needs a display, as on Windows).
# The Japanese locale is generated when missing (as root, or through sudo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${NOTAREX_WINEPREFIX:-$root/.cache/wineprefix}
# Wine's messages are off but for the errors of its memory manager (channel "virtual"),
# which name a start that Wine failed (below).
export WINEPREFIX=$prefix WINEDEBUG=-all,err+virtual WINEDLLOVERRIDES="mscoree,mshtml="

# The machine's Japanese locale, which makes Wine's ANSI code page 932. (grep reads the
# whole list: with -q it could end the pipe early and fail it under pipefail.)
has_japanese_locale() {
  locale -a 2>/dev/null | grep -i '^ja_JP\.utf-\?8$' >/dev/null
}

mkdir -p "$(dirname "$prefix")"
# The locale and the prefix are made once; concurrent first runs wait for each other.
(
  flock 9
  if ! has_japanese_locale; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    # locale-gen makes the locales that /etc/locale.gen lists (and only those, so the
    # line stays there for later runs of it): enable the commented line, or add it.
    if grep -q '^# *ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
      "${as_root[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
      echo 'ja_JP.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${as_root[@]}" locale-gen >/dev/null
    if ! has_japanese_locale; then
      echo "wine-run.sh: the locale ja_JP.UTF-8 could not be made (package locales)" >&2
      exit 1
    fi
  fi
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  if [ ! -e "$prefix/.notarex-ready" ]; then
    wineboot --init >/dev/null 2>&1
    if [ "${NOTAREX_WINE_DESKTOP:-0}" != 1 ]; then
      wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1
    fi
    wineserver -w
    touch "$prefix/.notarex-ready"
  fi
) 9>"$prefix.lock"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

# Wine now and then fails to start a process on a loaded machine. Such a start is known
# by its signature: the program wrote nothing to its standard output (every test program
# writes there before anything else), and either
#  - Wine ended with the status of an image or DLL that could not be loaded or
#    initialised, STATUS_DLL_NOT_FOUND (0xC0000135, which the exit status shows as 53) or
#    STATUS_DLL_INIT_FAILED (0xC0000142, shown as 66);
#  - Wine's own loader lost its server and said so ("wine client error:" on standard
#    error, a text that only Wine writes);
#  - or Wine could not map the page of data it shares with every process (the "shared
#    user data", at the fixed address 0x7FFE0000) into the new process, because that
#    address was taken already, and ended with status 1 before loading anything of the
#    program (about once in 4,000 starts). It says so on the channel enabled above:
#    "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data:
#    c0000018" (STATUS_CONFLICTING_ADDRESSES). Where Wine runs without its preloader
#    (Debian's Wine 8), nothing reserves that page before the C library's heap, which
#    the system places at random up to 1 GiB above Wine's loader (at 0x7D000000), so
#    that now and then the heap covers it. The next start puts the heap elsewhere.
# Only such a start is tried once more, and it is said on standard error; a program that
# ran and failed fails at once.
#
# A loaded machine can also lose the status of a program that ran to its end: Wine's
# server kills the Linux side of a process with SIGKILL when it is still there half a
# second after the Windows side ended. The test programs (tests/support/test_main.cpp)
# write their verdict, the exit code they return, to the file named by
# $NOTAREX_EXIT_CODE_FILE once all their tests have run. A run that ends by SIGKILL
# (status 137) after that file was written gives that verdict, and says so on standard
# error; one killed before it fails, as before.
output=$(mktemp)
errors=$(mktemp)
verdict=$(mktemp)
trap 'rm -f "$output" "$errors" "$verdict"' EXIT
run_once() {
  : >"$verdict"
  set +e
  NOTAREX_EXIT_CODE_FILE="Z:$verdict" wine "$@" 2>"$errors" | tee "$output"
  status=${PIPESTATUS[0]}
  set -e
  cat "$errors" >&2
  local code
  code=$(cat "$verdict")
  if [ "$status" -eq 137 ] && [[ $code =~ ^[0-9]+$ ]]; then
    echo "wine-run.sh: Wine killed $1 (SIGKILL) after it had run to its end with exit code $code; that code is its status" >&2
    status=$code
  fi
}
shared_data_unmapped() {
  [ "$status" -eq 1 ] && grep -q '^err:virtual:[a-z_]* wine: failed to map the shared user data' "$errors"
}
not_started() {
  [ ! -s "$output" ] &&
    { [ "$status" -eq 53 ] || [ "$status" -eq 66 ] || grep -q '^wine client error:' "$errors" ||
      shared_data_unmapped; }
}
run_once "$@"
if not_started; then
  why=""
  if shared_data_unmapped; then
    why=": Wine could not map its shared user data into the process"
  fi
  echo "wine-run.sh: Wine did not start $1 (exit status $status, no output$why); starting it once more" >&2
  run_once "$@"
fi
exit "$status"
