#!/usr/bin/env bash
# The README's first steps as a newcomer takes them, in a fresh clone of the committed
# state (HEAD) with a home of its own: the quick start (`bash scripts/setup-and-run.sh`),
# then the README's install command (`cmake --install build --prefix ~/.local`). Then:
#  - the programs, the launcher, the icons, the manual pages, the guide, the .mus format
#    and the converter's catalog are installed;
#  - the manual pages name the guide's, the format's and the catalog's folders under
#    that prefix, and no folder of another prefix;
#  - the installed converter converts a file, giving the bytes of the quick start's
#    batch run, and the installed front-end's batch run converts with it.
# Usage: quick_start_install_check.sh   (CI runs it; it builds what the quick start builds)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d /tmp/notarex-quick-start.XXXXXX)
trap 'rm -rf "$work"' EXIT
home="$work/home"
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
clone="$home/notarex-runner"
git clone -q --no-hardlinks "$root" "$clone"

echo "-- quick start in a fresh clone"
(cd "$clone" && HOME="$home" bash scripts/setup-and-run.sh)

echo "-- cmake --install build --prefix ~/.local"
(cd "$clone" && HOME="$home" bash -c 'cmake --install build --prefix ~/.local' >/dev/null) ||
  fail "the README's install command failed after the quick start"
prefix="$home/.local"
for f in bin/notarex-runner bin/notarex share/applications/notarex-runner.desktop \
  share/icons/hicolor/32x32/apps/notarex-runner.png share/icons/hicolor/256x256/apps/notarex-runner.png \
  share/man/man1/notarex.1.gz share/man/man1/notarex-runner.1.gz \
  share/man/ja/man1/notarex.1.gz share/man/ja/man1/notarex-runner.1.gz \
  share/doc/notarex-runner/notarex-runner.html share/doc/notarex-runner/mus-format.md \
  share/locale/ja/LC_MESSAGES/notarex.mo; do
  [ -f "$prefix/$f" ] || fail "the install did not write $prefix/$f"
done

echo "-- the manual pages name the prefix's folders"
# The pages' text with troff's "\-" and "\%" read as a reader sees them.
page_text() { gzip -dc "$1" | sed -e 's/\\-/-/g' -e 's/\\%//g'; }
for page in man1/notarex.1.gz man1/notarex-runner.1.gz ja/man1/notarex.1.gz ja/man1/notarex-runner.1.gz; do
  text=$(page_text "$prefix/share/man/$page")
  grep -qF "$prefix/share/doc/notarex-runner/mus-format.md" <<<"$text" ||
    fail "$page does not name $prefix/share/doc/notarex-runner/mus-format.md"
  if grep -q '/usr/share/\(doc\|locale\)\|@[A-Z_]*@' <<<"$text"; then
    fail "$page names another prefix or an unfilled field: $(grep '/usr/share/\(doc\|locale\)\|@[A-Z_]*@' <<<"$text")"
  fi
done
grep -qF "$prefix/share/doc/notarex-runner/notarex-runner.html" <<<"$(page_text "$prefix/share/man/man1/notarex-runner.1.gz")" ||
  fail "notarex-runner.1 does not name the installed guide"
grep -qF "$prefix/share/locale/ja/LC_MESSAGES/notarex.mo" <<<"$(page_text "$prefix/share/man/man1/notarex.1.gz")" ||
  fail "notarex.1 does not name the installed catalog"

echo "-- the installed converter converts"
sample=freedink-104.mid
mkdir -p "$work/convert"
(cd "$work/convert" && "$prefix/bin/notarex" /x0 "$clone/tests/data/$sample" >/dev/null) ||
  fail "the installed converter failed"
cmp "$work/convert/${sample%.mid}.mus" "$clone/build/demo/${sample%.mid}.mus" ||
  fail "the installed converter's output differs from the quick start's"

echo "-- the installed front-end's batch run converts"
mkdir -p "$work/batch"
cp "$clone/tests/data/$sample" "$work/batch/"
printf '[Setting]\r\nnotarexPath=%s\r\n\r\n' "$prefix/bin/notarex" >"$prefix/bin/notarex-runner.ini"
HOME="$home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen "$prefix/bin/notarex-runner" "$work/batch/$sample"
# The converter runs on after the front-end has ended: wait for its output.
for _ in $(seq 1 600); do
  [ -s "$work/batch/${sample%.mid}.mus" ] && ! ls "$work"/batch/.*.tmp* >/dev/null 2>&1 && break
  sleep 0.1
done
cmp "$work/batch/${sample%.mid}.mus" "$clone/build/demo/${sample%.mid}.mus" ||
  fail "the installed front-end's batch run did not convert"
echo "quick start and install: ok"
