#!/usr/bin/env bash
# Makes a release of the checked-out commit: builds, in fresh folders under
# build-release/, the Debian package and the Windows version, and puts into dist/
#   notarex-runner_<version>_amd64.deb
#   notarex-runner-<version>-windows-x64.zip
#   the Windows installer, where the Windows build makes one
#   SHA256SUMS                               (cd dist && sha256sum -c SHA256SUMS)
# all named with the version of project() in CMakeLists.txt. It stops, before building,
# when the checkout has changes that are not committed (the artefacts would not be
# those of the commit) or when the top entry of NEWS.md does not name that version.
# The builds are reproducible (cmake/Reproducible.cmake): their time is the commit's
# date unless SOURCE_DATE_EPOCH says otherwise.
#   bash scripts/release.sh
set -euo pipefail

# The version in project(... VERSION x.y.z ...) of the CMakeLists.txt given.
project_version() {
  sed -n 's/^project([^ )]* VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$1" | head -n 1
}

# Succeeds when the first entry ("## " heading) of the NEWS file $1 names version $2 as
# its first word; else says why on stderr and fails.
news_names_version() {
  local news=$1 version=$2 heading first
  if [ ! -f "$news" ]; then
    echo "release: $news is missing" >&2
    return 1
  fi
  heading=$(grep -m 1 '^## ' "$news" || true)
  if [ -z "$heading" ]; then
    echo "release: $news has no entry (a line \"## $version ...\")" >&2
    return 1
  fi
  read -r _ first _ <<<"$heading"
  if [ "$first" != "$version" ]; then
    echo "release: the top entry of $news is \"$heading\", not version $version:" \
      "say what this version brings to users first" >&2
    return 1
  fi
}

main() {
  cd "$(dirname "$0")/.."
  local version
  version=$(project_version CMakeLists.txt)
  if [ -z "$version" ]; then
    echo "release: no version in project() of CMakeLists.txt" >&2
    exit 1
  fi
  news_names_version NEWS.md "$version" || exit 1
  if [ -n "$(git status --porcelain)" ]; then
    echo "release: the checkout has changes that are not committed:" >&2
    git status --short >&2
    exit 1
  fi
  # The release time is the build's to work out (cmake/Reproducible.cmake).
  echo "== release $version of $(git rev-parse --short HEAD)" \
    "(time: ${SOURCE_DATE_EPOCH:-the commit date})"

  rm -rf build-release dist
  bash scripts/package.sh build-release/linux
  bash scripts/build-windows.sh build-release/windows -DNOTAREX_TESTS=OFF

  mkdir dist
  local deb=build-release/linux/notarex-runner_${version}_amd64.deb
  local zip=build-release/windows/notarex-runner-${version}-windows-x64.zip
  local artefact
  for artefact in "$deb" "$zip"; do
    if [ ! -f "$artefact" ]; then
      echo "release: the build made no $artefact" >&2
      exit 1
    fi
    cp -- "$artefact" dist/
  done
  # The installer, where the Windows build makes one.
  shopt -s nullglob
  for artefact in build-release/windows/notarex-runner-"${version}"-*.exe; do
    cp -- "$artefact" dist/
  done
  shopt -u nullglob
  (cd dist && sha256sum -- * >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
  echo "== dist/"
  (cd dist && ls -l)
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
