#!/usr/bin/env bash
# The front-end on a real Wayland compositor (weston's headless backend, Qt's wayland
# plugin), as GNOME, KDE Plasma and the other Wayland sessions run it:
#  1. an interactive start from a settings file with Top=333 and Left=444, closed by
#     SIGTERM (as the session's end closes it), writes the file back byte for byte:
#     Wayland tells no program where its window is, so the place read is the place
#     saved; the size is the window's, here the one read; StayOnTop=1 stays set;
#  2. the same without the window's keys writes the defaults Top=100 and Left=100;
#  3. a batch run converts the files it is given, with the converter built beside;
#  4. the window tests of drops, the dialogs, the About box and the menus (ui_tests)
#     pass on the wayland plugin.
# Usage: wayland_session_check.sh <build folder>   (CI runs it; needs weston, qt6-wayland)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=$(realpath "${1:-build}")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

command -v weston >/dev/null || fail "weston is not installed (scripts/install-deps.sh)"
work=$(mktemp -d /tmp/notarex-wayland.XXXXXX)
weston_pid=""
runner_pid=""
cleanup() {
  [ -z "$runner_pid" ] || kill -KILL "$runner_pid" 2>/dev/null || true
  if [ -n "$weston_pid" ]; then
    kill -TERM "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
socket=wayland-notarex-$$
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  --log="$work/weston.log" &
weston_pid=$!

# Polls until `test` succeeds or 30 s have passed.
wait_for() {
  local deadline=$((SECONDS + 30))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
socket_up() { [ -S "$XDG_RUNTIME_DIR/$socket" ]; }
wait_for socket_up || { cat "$work/weston.log" >&2; fail "weston did not start"; }

wayland_env=(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" HOME="$work/home")
mkdir -p "$work/home"

# The front-end catches SIGTERM once its handler is installed (/proc's SigCgt, bit 15);
# a signal from then on closes the window as the user would, once it is up. (Before the
# shell's child has become the front-end, the mask is the shell's.)
catches_term() {
  local mask
  [ "$(cat "/proc/$1/comm" 2>/dev/null)" = notarex-runner ] || return 1
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask >> 14) & 1))
}
gone() { ! kill -0 "$1" 2>/dev/null; }

app="$work/app"
mkdir -p "$app" "$work/music"
cp "$build/notarex-runner" "$app/"
converter="$build/notarex"

# Starts the window on weston with the settings text $1, closes it by SIGTERM and
# compares the settings it wrote with $2.
close_writes() {
  printf '%s' "$1" >"$app/notarex-runner.ini"
  "${wayland_env[@]}" "$app/notarex-runner" 2>"$work/stderr.txt" &
  runner_pid=$!
  wait_for catches_term "$runner_pid" || fail "the front-end did not start: $(cat "$work/stderr.txt")"
  kill -TERM "$runner_pid"
  wait_for gone "$runner_pid" || fail "SIGTERM did not end the front-end"
  local status=0
  wait "$runner_pid" || status=$?
  runner_pid=""
  [ $status -eq 0 ] || fail "the front-end ended with status $status: $(cat "$work/stderr.txt")"
  if [ "$(od -An -c "$app/notarex-runner.ini")" != "$(printf '%s' "$2" | od -An -c)" ]; then
    echo "wrote:" >&2
    od -c "$app/notarex-runner.ini" >&2
    fail "the close under Wayland wrote other settings"
  fi
}

# The lines $2... joined with CR LF, each ended by one, into the variable named $1.
crlf() {
  local -n into=$1
  shift
  into=$(printf '%s\r\n' "$@"; printf x)
  into=${into%x}
}

stored="" given="" written=""
echo "-- the close keeps the stored place"
crlf stored "[Software]" "Version=503" "" "[Window]" "Top=333" "Left=444" "Height=300" \
  "Width=400" "" "[Setting]" "OutputFolder=$work/music/" "notarexPath=$converter" \
  "StayOnTop=1" "AutoClose=1" "IconCnv=1" "Scale=0" ""
close_writes "$stored" "$stored"

echo "-- the close writes the default place"
# The size is the window's own (the laid-out one at 96 dots per inch).
crlf given "[Setting]" "notarexPath=$converter" ""
crlf written "[Setting]" "notarexPath=$converter" "OutputFolder=$app/" "StayOnTop=0" \
  "AutoClose=1" "IconCnv=1" "Scale=0" "" "[Software]" "Version=503" "" "[Window]" \
  "Top=100" "Left=100" "Height=246" "Width=299" ""
close_writes "$given" "$written"

echo "-- the batch run converts"
rm "$app/notarex-runner.ini"
printf '[Setting]\r\nnotarexPath=%s\r\n\r\n' "$converter" >"$app/notarex-runner.ini"
samples=(freedink-104.mid openmsx-coconut_run2.mid)
paths=()
for name in "${samples[@]}"; do
  cp "$root/tests/data/$name" "$work/music/"
  paths+=("$work/music/$name")
done
"${wayland_env[@]}" "$app/notarex-runner" "${paths[@]}" || fail "the batch run failed"
converted() {
  local name
  for name in "${samples[@]}"; do
    [ -s "$work/music/${name%.mid}.mus" ] || return 1
  done
  ! ls "$work"/music/.*.tmp* >/dev/null 2>&1
}
wait_for converted || fail "the batch run under Wayland did not convert"
mkdir -p "$work/reference"
(cd "$work/reference" && "$converter" /x0 "${paths[@]}" >/dev/null)
for name in "${samples[@]}"; do
  cmp "$work/music/${name%.mid}.mus" "$work/reference/${name%.mid}.mus" ||
    fail "the batch run's ${name%.mid}.mus differs"
done

echo "-- the window tests on the wayland plugin"
# Those of drops, the dialogs, the About box, the menus and the start. Left out: what a
# headless compositor cannot give (keyboard focus and activation, the clipboard, which
# need a seat) and what Wayland leaves to the compositor (a window's place, centring,
# always-in-front), which the close above and the tests of WindowFrame and
# SetStaysOnTop cover.
# Each group in a process of its own, as Qt's wayland plugin does not always outlive
# many windows of many tests in one process. Qt's own folder dialog (QtFolderBrowserTest,
# FolderDlgDefault) now and then crashes inside the plugin on the headless compositor,
# so the dialogs are those the window opens through its seams.
groups=(DroppedFilesTest FolderDlgTest AboutBoxTest
  AboutBoxScale AccessibleNames AccessibleNamesAboutBox AccessibleNamesFolderChooser
  MainWindowCommandsTest MainWindowFileNamesTest FileNameBytesTest MainIcon StartupTest
  SettingsBesideTheProgram/FirstStartTest)
left_out="AboutBoxTest.TextLinesAreReadOnlyBorderlessAndCopyable"
left_out+=":AboutBoxTest.TabMovesOnlyAmongTheTextLinesAndTheButton"
left_out+=":AboutBoxTest.EnterAndOkCloseWithResultOne:AboutBoxTest.EscapeDoesNotCloseIt"
left_out+=":AboutBoxTest.EveryShowingLooksTheSame:AboutBoxTest.ShownInTheMiddleOfTheScreen"
left_out+=":MainWindowCommandsTest.StayOnTopChangesOnlyTheStackingOrder"
left_out+=":MainWindowCommandsTest.DeleteKeyWorksWhereverTheFocusIs"
left_out+=":MainWindowCommandsTest.EnterRunsTheListWhereverTheFocusIs"
left_out+=":MainWindowCommandsTest.ClosingWritesTheCurrentOptionsAndBounds"
left_out+=":StartupTest.ExistingConverterOpensNoDialogAndStayOnTopAppliesAfterShowing"
left_out+=":StartupTest.UnreadableSettingsFileIsReportedAndDefaultsUsed"
left_out+=":MainWindowFileNamesTest.QtFileDialogChoiceKeepsItsBytes"
for group in "${groups[@]}"; do
  "${wayland_env[@]}" "$build/tests/ui_tests" --gtest_brief=1 \
    --gtest_filter="$group.*-$left_out" >"$work/ui_tests.txt" 2>&1 || {
    cat "$work/ui_tests.txt" >&2
    fail "the window tests $group.* fail on Wayland"
  }
  grep '^\[  PASSED  \]' "$work/ui_tests.txt"
done
echo "Wayland: ok"
