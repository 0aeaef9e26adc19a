#!/usr/bin/env bash
# End-to-end test of the Debian package (run as root; CI runs it):
#  1. lintian reports no error; the desktop launcher and the AppStream metadata
#     validate; the manual page of notarex shows the switches, the output naming, the
#     exit statuses and the installed .mus format.
#  2. apt-get installs the package. As the unprivileged user nobody, with a home of
#     its own, a batch run of /usr/bin/notarex-runner converts sample files (as a drop
#     on the launcher does) with the packaged converter, writing no settings; then an
#     interactive start, closed by SIGTERM, writes its settings to that user's
#     configuration folder, byte for byte: output folder the home folder, or the music
#     folder once user-dirs.dirs names one, and the converter /usr/bin/notarex.
#     /usr/bin gains no file.
#  3. apt-get removes the package again (also when a step fails).
# Usage: installed_package_test.sh <notarex-runner_*.deb>
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
[ $# -eq 1 ] || { echo "usage: $0 <package.deb>" >&2; exit 2; }
deb=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (apt-get install)" >&2; exit 2; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d /tmp/notarex-package-test.XXXXXX)
chmod 755 "$work"
front_end_pid=""
cleanup() {
  if [ -n "$front_end_pid" ] && [ -e "/proc/$front_end_pid" ]; then
    kill -KILL "$front_end_pid" || true
  fi
  if dpkg-query -W -f='${Status}' notarex-runner 2>/dev/null | grep -q "install ok installed"; then
    apt-get remove -y notarex-runner >/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "-- lintian"
# With its informational tags too: the programs' hardening ones (hardening-no-relro,
# hardening-no-fortify-functions, ...) must not be there.
lintian_report=$(lintian --fail-on error --info --display-info "$deb") ||
  fail "lintian: $lintian_report"
printf '%s\n' "$lintian_report"
if grep -q ' hardening-' <<<"$lintian_report"; then
  fail "lintian finds programs without their hardening: $(grep ' hardening-' <<<"$lintian_report")"
fi

echo "-- desktop-file-validate, appstreamcli validate"
dpkg-deb -x "$deb" "$work/unpacked"
desktop-file-validate "$work/unpacked/usr/share/applications/notarex-runner.desktop"
metainfo=("$work"/unpacked/usr/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] || fail "expected one metainfo file, found ${metainfo[*]}"
appstreamcli validate --no-net "${metainfo[0]}"
# The converter's Japanese texts and the Japanese manual pages.
for f in usr/share/locale/ja/LC_MESSAGES/notarex.mo usr/share/man/ja/man1/notarex.1.gz \
  usr/share/man/ja/man1/notarex-runner.1.gz; do
  [ -f "$work/unpacked/$f" ] || fail "the package does not hold /$f"
done
# (grep reads the whole text: with -q it could end the pipe early and fail it under pipefail.)
msgunfmt "$work/unpacked/usr/share/locale/ja/LC_MESSAGES/notarex.mo" | grep -F '出力フォルダ' >/dev/null ||
  fail "the package's notarex.mo holds no Japanese"

echo "-- apt-get install"
[ ! -e /usr/bin/notarex-runner ] || fail "notarex-runner is installed already"
apt-get install -y "$deb" >/dev/null
# A system whose dpkg leaves out documentation (slim container images) installs no
# manual pages and no /usr/share/doc; there the unpacked package stands in for them.
installed=/usr/bin/notarex-runner
if grep -rqs '^path-exclude=*/usr/share/\(man\|doc\)' /etc/dpkg/dpkg.cfg.d/; then
  echo "(dpkg leaves out documentation here: checking the unpacked manual page)"
  man_page=(man -P cat -l "$work/unpacked/usr/share/man/man1/notarex.1.gz")
else
  installed+=" /usr/share/man/man1/notarex.1.gz /usr/share/man/man1/notarex-runner.1.gz
    /usr/share/doc/notarex-runner/notarex-runner.html /usr/share/doc/notarex-runner/mus-format.md"
  man_page=(man -P cat notarex)
fi
for f in $installed /usr/bin/notarex /usr/share/applications/notarex-runner.desktop \
  /usr/share/icons/hicolor/32x32/apps/notarex-runner.png "${metainfo[0]#"$work/unpacked"}"; do
  [ -f "$f" ] || fail "the package did not install $f"
done

echo "-- man notarex"
page=$(MANWIDTH=200 "${man_page[@]}" 2>/dev/null) || fail "man notarex failed"
for text in '/x0' '/x1' '/x2' '*.mid' '.mus' 'current working folder' 'EXIT STATUS' \
  'command line is wrong' '/usr/share/doc/notarex-runner/mus-format.md'; do
  grep -qF -- "$text" <<<"$page" || fail "man notarex does not show \"$text\""
done

usr_bin_before=$(ls -A /usr/bin)
home="$work/home"
mkdir -p "$home/in" "$home/runtime" "$work/reference"
chmod 700 "$home/runtime"
samples=(freedink-104.mid openmsx-coconut_run2.mid planetblupi-music003.mid)
for name in "${samples[@]}"; do
  cp "tests/data/$name" "$home/in/"
done
chown -R nobody:nogroup "$home"

# Runs a command as nobody with a clean environment and that user's own home.
as_nobody=(runuser -u nobody -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$home/runtime")

# Polls until `test` succeeds or 60 s have passed.
wait_for() {
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

all_converted() {
  local name
  for name in "${samples[@]}"; do
    [ -s "$home/in/${name%.mid}.mus" ] || return 1
  done
  ! ls "$home"/in/.*.tmp* >/dev/null 2>&1
}

settings="$home/.config/notarex-runner/notarex-runner.ini"

echo "-- batch run as nobody"
paths=()
for name in "${samples[@]}"; do
  paths+=("$home/in/$name")
done
"${as_nobody[@]}" /usr/bin/notarex-runner "${paths[@]}"
wait_for all_converted || fail "the batch run did not convert the samples"
# The converter the package holds, run directly, gives the same bytes.
(cd "$work/reference" && /usr/bin/notarex /x0 "${paths[@]}" >/dev/null)
for name in "${samples[@]}"; do
  cmp "$home/in/${name%.mid}.mus" "$work/reference/${name%.mid}.mus" ||
    fail "the batch run's ${name%.mid}.mus differs"
done
[ ! -e "$settings" ] || fail "the batch run wrote the settings"

# Sets child_pid to the process of notarex-runner started by runuser's process $1.
find_child() {
  local stat fields
  # runuser may also run the program in its own process.
  { read -r -a fields <"/proc/$1/stat"; } 2>/dev/null || return 1
  if [ "${fields[1]}" = "(notarex-runner)" ]; then
    child_pid=$1
    return 0
  fi
  for stat in /proc/[0-9]*/stat; do
    { read -r -a fields <"$stat"; } 2>/dev/null || continue
    if [ "${fields[3]}" = "$1" ] && [ "${fields[1]}" = "(notarex-runner)" ]; then
      child_pid=${fields[0]}
      return 0
    fi
  done
  return 1
}

# True once process $1 holds a socket: the front-end's first one is the pair through
# which it takes termination signals.
holds_socket() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [[ "$(readlink "$fd" 2>/dev/null)" == socket:* ]] && return 0
  done
  return 1
}

gone() { [ ! -e "/proc/$1" ]; }

# Starts the window as nobody, ends it with SIGTERM and checks the settings it wrote.
interactive_start_writes() {
  local expected_output=$1
  "${as_nobody[@]}" /usr/bin/notarex-runner &
  local runuser_pid=$!
  child_pid=""
  wait_for find_child "$runuser_pid" || fail "the front-end did not start"
  local pid=$child_pid
  front_end_pid=$pid
  wait_for holds_socket "$pid" || fail "the front-end did not come up"
  kill -TERM "$pid"
  wait_for gone "$pid" || fail "SIGTERM did not end the front-end"
  wait "$runuser_pid" || fail "the front-end ended with status $?"
  local want
  want=$(printf '[Software]\r\nVersion=503\r\n\r\n[Window]\r\nTop=100\r\nLeft=100\r\nHeight=246\r\nWidth=299\r\n\r\n[Setting]\r\nOutputFolder=%s\r\nnotarexPath=/usr/bin/notarex\r\nStayOnTop=0\r\nAutoClose=1\r\nIconCnv=1\r\nScale=0\r\n\r\n' \
    "$expected_output" | od -An -c)
  [ -f "$settings" ] || fail "no settings file $settings"
  [ "$(od -An -c "$settings")" = "$want" ] || {
    od -c "$settings" >&2
    fail "the settings differ from the expected bytes"
  }
  [ "$(stat -c %U "$settings")" = nobody ] || fail "the settings do not belong to nobody"
}

echo "-- interactive start as nobody, closed by SIGTERM"
interactive_start_writes "$home/"
[ "$(stat -c %a "$home/.config/notarex-runner")" = 700 ] || fail "the settings folder is not private"

echo "-- again with the desktop's music folder"
rm "$settings"
mkdir "$home/Music"
printf 'XDG_MUSIC_DIR="$HOME/Music"\n' >"$home/.config/user-dirs.dirs"
chown nobody:nogroup "$home/Music" "$home/.config/user-dirs.dirs"
interactive_start_writes "$home/Music/"

[ "$(ls -A /usr/bin)" = "$usr_bin_before" ] || fail "/usr/bin gained a file"

echo "-- apt-get remove"
apt-get remove -y notarex-runner >/dev/null
[ ! -e /usr/bin/notarex-runner ] || fail "the package left /usr/bin/notarex-runner"
echo "installed package test: all checks passed"
