#!/usr/bin/env bash
# Checks that the release artefacts are reproducible: builds the Debian package and the
# Windows build (its zip, and its installer where the Windows build makes one) twice from
# the checked-out commit, in two fresh build folders at different depths, the second
# after the first under another time zone, locale and umask, and compares every artefact
# byte for byte. Where they differ, diffoscope shows where, and the check fails.
# The second build is a packager's: from the commit's source archive (git archive, no
# .git) without SOURCE_DATE_EPOCH, so the release time is guessed from the archive's file
# times (cmake/Reproducible.cmake), which must say so and give the same bytes.
# The builds are Release builds of the programs alone (no tests), compiled without
# ccache, so that each build really compiles.
# The artefacts compared are the unsigned ones: scripts/release.sh signs them last, and
# removing those signatures gives these bytes back (tests/release/signing_check.sh).
#   scripts/check-reproducible.sh [work folder]   (default .cache/reproducible)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=${1:-$root/.cache/reproducible}
bash scripts/install-deps.sh ci package windows

# The artefacts of one build of the sources in $3 (default: this checkout): every
# package and Windows download it made; its configuration's messages in $2.log.
build_once() {
  local dir=$1 out=$2 sources=${3:-$root}
  rm -rf "$dir" "$out"
  mkdir -p "$dir" "$out"
  if ! (cd "$sources" && bash scripts/package.sh "$dir/linux" >/dev/null &&
    bash scripts/build-windows.sh "$dir/windows" -DNOTAREX_TESTS=OFF >/dev/null) 2>"$out.log"; then
    cat "$out.log" >&2
    return 1
  fi
  shopt -s nullglob
  local artefacts=("$dir"/linux/notarex-runner_*.deb "$dir"/windows/notarex-runner-*.zip
                   "$dir"/windows/notarex-runner-*.exe)
  shopt -u nullglob
  cp -- "${artefacts[@]}" "$out"/
}

unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export CCACHE_DISABLE=1
# The archive holds the commit, not the changes beside it.
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "warning: changes not committed: the archive's build leaves them out" >&2
fi
# Qt for Windows as this checkout has it (the archive has no .cache).
export NOTAREX_QT_WIN=${NOTAREX_QT_WIN:-$root/.cache/qt-windows}

echo "== first build ($work/a)"
(umask 022 && TZ=UTC LC_ALL=C.UTF-8 build_once "$work/a" "$work/out-a")
echo "== second build ($work/second/b), from the source archive in $work/second/sources"
rm -rf "$work/second"
mkdir -p "$work/second/sources"
git archive HEAD | tar -x -C "$work/second/sources"
(umask 002 && unset SOURCE_DATE_EPOCH && TZ=Asia/Tokyo LC_ALL=C \
  build_once "$work/second/b" "$work/out-b" "$work/second/sources")
if ! grep -q "Neither SOURCE_DATE_EPOCH nor a git commit" "$work/out-b.log"; then
  echo "FAIL: the source archive's build did not warn that it guessed the release time" >&2
  exit 1
fi

echo "== comparison"
names_a=$(cd "$work/out-a" && ls)
names_b=$(cd "$work/out-b" && ls)
if [ "$names_a" != "$names_b" ]; then
  echo "The two builds made different artefacts:" >&2
  diff <(echo "$names_a") <(echo "$names_b") >&2 || true
  exit 1
fi
for needed in '*.deb' '*-windows-x64.zip'; do
  # shellcheck disable=SC2086  # the pattern is expanded on purpose
  if ! compgen -G "$work/out-a/$needed" >/dev/null; then
    echo "The builds made no $needed" >&2
    exit 1
  fi
done
different=()
while IFS= read -r name; do
  if cmp -s "$work/out-a/$name" "$work/out-b/$name"; then
    echo "same bytes: $name ($(sha256sum <"$work/out-a/$name" | cut -d' ' -f1))"
  else
    different+=("$name")
  fi
done <<<"$names_a"
if [ ${#different[@]} -gt 0 ]; then
  for name in "${different[@]}"; do
    echo "== differs: $name" >&2
    diffoscope --text - "$work/out-a/$name" "$work/out-b/$name" >&2 || true
  done
  echo "FAIL: not reproducible: ${different[*]} (build folders kept in $work)" >&2
  exit 1
fi
rm -rf "$work/a" "$work/second"
echo "The artefacts of both builds are the same."
