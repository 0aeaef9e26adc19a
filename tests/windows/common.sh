# shellcheck shell=bash
# Helpers of the Windows checks, sourced by them (needs bash with set -euo pipefail).

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# on_display <script> [arguments...]: runs the script again on a virtual screen (Xvfb)
# when there is no display: Qt's windows platform needs one, as a user's Windows has.
on_display() {
  [ -z "${DISPLAY:-}" ] || return 0
  exec xvfb-run -a bash "$@"
}

# fresh_wine_prefix: a new work folder, $work, holding a new, empty Wine prefix,
# $prefix, as a user's Windows has it: scripts/wine-run.sh makes it on first use with
# nothing added (the Japanese locale; Qt needs a display) and runs the programs given
# to the command $wine_fresh in it, with nothing on WINEPATH. When the check ends, the
# prefix's Wine server ends and the work folder goes.
fresh_wine_prefix() {
  work=$(mktemp -d)
  prefix=$work/prefix
  wine_fresh=(env -u WINEPATH NOTAREX_WINEPREFIX="$prefix" NOTAREX_WINE_DESKTOP=1
    "$project_root/scripts/wine-run.sh")
  trap end_fresh_wine_prefix EXIT
}
end_fresh_wine_prefix() {
  if [ -d "$prefix" ]; then
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  fi
  rm -rf "$work"
}

# windows_path <absolute Linux path>: the path as a Windows program under Wine sees it
# (drive Z: is the Linux root).
windows_path() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

# poll_until <seconds> <command...>: runs the command until it succeeds; false when the
# deadline passes first.
poll_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# portable_zip: the one portable .zip of the Windows build folder $1.
portable_zip() {
  local zips=("$1"/notarex-runner-*-windows-x64.zip)
  [ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] ||
    fail "expected one notarex-runner-*-windows-x64.zip in $1 (bash scripts/build-windows.sh makes it)"
  printf '%s' "${zips[0]}"
}

# unpack_portable <zip> <folder>: unpacks the zip into <folder> and prints the path of
# the portable folder inside it.
unpack_portable() {
  mkdir -p "$2"
  (cd "$2" && cmake -E tar xf "$1")
  local name
  name=$(basename "$1" .zip)
  [ -d "$2/$name" ] || fail "$1 does not hold the folder $name"
  printf '%s' "$2/$name"
}

# all_mus_match <folder> <reference folder> <names...>: true when every <name>.mus of the
# reference folder is in <folder>, byte for byte.
all_mus_match() {
  local folder=$1 reference=$2 name
  shift 2
  for name in "$@"; do
    cmp -s "$folder/$name.mus" "$reference/$name.mus" || return 1
  done
}

# batch_run_check <work folder> <portable folder> <Linux notarex> <wine command...>
# In the new folder <work folder> (an ASCII path: the settings file is read in the ANSI
# code page), copies the portable folder and some samples (names with a blank and
# Japanese letters and an upper-case extension among them, and a file that is no MIDI
# file), points the settings file beside notarex-runner.exe at the copy's notarex.exe,
# and runs notarex-runner.exe on the samples, as when they are dropped on its icon. The
# .mus files must appear beside the samples (the folder of the first file), each byte
# for byte what the Linux notarex writes for the same file with the default note names
# (/x0); the non-MIDI file gets none; the settings file stays unchanged.
batch_run_check() {
  local work=$1 portable=$2 linux_notarex=$3
  shift 3
  local wine_command=("$@")
  [ -x "$linux_notarex" ] || fail "no Linux converter at $linux_notarex"
  mkdir "$work"
  cp -r "$portable" "$work/program"
  mkdir "$work/samples" "$work/reference"
  # <file name here>|<sample in tests/data>
  local samples=(
    "freedink-104.mid|freedink-104.mid"
    "csound-midiChords.mid|csound-midiChords.mid"
    "曲 テスト.mid|openmsx-coconut_run2.mid"
    "LOUD.MID|planetblupi-music003.mid"
  )
  local files=() names=() entry file
  for entry in "${samples[@]}"; do
    file=${entry%%|*}
    cp "$project_root/tests/data/${entry#*|}" "$work/samples/$file"
    cp "$project_root/tests/data/${entry#*|}" "$work/reference/$file"
    files+=("$file")
    names+=("${file%.*}")
  done
  echo "not a MIDI file" >"$work/samples/notes.txt"

  # The reference: the Linux converter on the same files, in their folder.
  (cd "$work/reference" && "$linux_notarex" /x0 "${files[@]}" >/dev/null) ||
    fail "the Linux notarex failed on the samples"

  local ini="$work/program/notarex-runner.ini"
  printf '[Setting]\r\nnotarexPath=%s\r\n' "$(windows_path "$work/program/notarex.exe")" >"$ini"
  cp "$ini" "$work/settings-before"

  # The first file's folder is the output folder, whether the file is a MIDI file or not.
  local arguments=("$(windows_path "$work/samples/notes.txt")")
  for file in "${files[@]}"; do
    arguments+=("$(windows_path "$work/samples/$file")")
  done
  (cd "$work" && "${wine_command[@]}" "$work/program/notarex-runner.exe" "${arguments[@]}") ||
    fail "notarex-runner.exe ended with exit code $?"

  # The runner ends once it has started the converter; the converter writes on.
  if ! poll_until 120 all_mus_match "$work/samples" "$work/reference" "${names[@]}"; then
    for file in "${names[@]}"; do
      cmp "$work/samples/$file.mus" "$work/reference/$file.mus" >&2 || true
    done
    ls -la "$work/samples" >&2
    fail "the batch run's .mus files differ from the Linux notarex's (see above)"
  fi
  [ ! -e "$work/samples/notes.mus" ] || fail "the batch run converted notes.txt, which is no MIDI file"
  cmp -s "$ini" "$work/settings-before" || fail "the batch run changed the settings file"
  echo "batch run: ${#names[@]} .mus files as the Linux notarex writes them"
}
