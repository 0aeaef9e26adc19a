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
# Beside each artefact, <artefact>.spdx.json: its bill of materials (SPDX 2.3,
# scripts/sbom.py), checked against schemas/spdx-schema.json.
# Signing, last, on the reproducible (unsigned) files:
#   NOTAREX_SIGN_CERT, NOTAREX_SIGN_KEY  a PEM certificate (chain) and its key: the
#       programs of the zip and of the installer, the installer and the uninstaller it
#       writes get an Authenticode signature (scripts/sign-windows.sh; a timestamp from
#       the RFC 3161 server NOTAREX_SIGN_TIMESTAMP when set). Removing the signatures
#       (osslsigncode remove-signature) gives back the unsigned programs of the
#       reproducible build, and the installer as makensis wrote it: checked here.
#   NOTAREX_GPG_KEY  a key of the caller's keyring: SHA256SUMS.asc, an armoured detached
#       OpenPGP signature of SHA256SUMS; and dist/apt/, the signed apt repository of the
#       package (scripts/apt-repository.sh: suite stable, component main, its Release
#       signed with this key, the public key as notarex-runner.gpg and the deb822 source
#       notarex-runner.sources), whose Release is dated with the release time.
#       NOTAREX_APT_URL is the address it is published at (default: file: and
#       dist/apt), NOTAREX_APT_PREVIOUS an earlier release's repository whose packages
#       it keeps, so that users may still fetch the versions they have.
# Without them, the files are not signed, and the release says so on one line each.
# dist/winget/: the winget manifest of the installer (scripts/winget-manifest.py, checked
# by tests/release/winget_check.py against schemas/winget/), naming the installer in
# dist/ (signed, when it is) by its SHA-256 at NOTAREX_WINGET_URL/<installer>, the address
# the release's files are published at (default: the project's site).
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

# Reads the signing variables: sets sign_windows to 1 when the Windows files are to be
# signed, says on one line what will not be signed; fails when a variable names nothing
# usable.
signing_settings() {
  sign_windows=0
  if [ -n "${NOTAREX_SIGN_CERT:-}" ] || [ -n "${NOTAREX_SIGN_KEY:-}" ]; then
    if [ ! -r "${NOTAREX_SIGN_CERT:-}" ] || [ ! -r "${NOTAREX_SIGN_KEY:-}" ]; then
      echo "release: NOTAREX_SIGN_CERT and NOTAREX_SIGN_KEY must both name readable files" >&2
      return 1
    fi
    sign_windows=1
  else
    echo "release: the Windows files will not be signed (NOTAREX_SIGN_CERT and NOTAREX_SIGN_KEY are not set)"
  fi
  if [ -n "${NOTAREX_GPG_KEY:-}" ]; then
    if ! gpg --batch --list-secret-keys -- "$NOTAREX_GPG_KEY" >/dev/null 2>&1; then
      echo "release: NOTAREX_GPG_KEY names no secret key of the keyring" >&2
      return 1
    fi
  else
    echo "release: SHA256SUMS will not be signed (NOTAREX_GPG_KEY is not set)"
  fi
  if [ -n "${NOTAREX_APT_PREVIOUS:-}" ]; then
    if [ ! -f "$NOTAREX_APT_PREVIOUS/dists/stable/InRelease" ]; then
      echo "release: NOTAREX_APT_PREVIOUS names no apt repository (no dists/stable/InRelease)" >&2
      return 1
    fi
    # The release removes dist/ first.
    case $(realpath -- "$NOTAREX_APT_PREVIOUS")/ in
      "$(realpath -m -- dist)"/*)
        echo "release: NOTAREX_APT_PREVIOUS lies in dist/, which the release replaces: copy it elsewhere" >&2
        return 1
        ;;
    esac
  fi
}

# Makes the Windows build's zip and installer again with signed programs and a signed
# uninstaller (NOTAREX_SIGN, cmake/Portable.cmake), then signs the installer, keeping a
# copy of it as makensis wrote it (<installer>.unsigned).
sign_windows_build() {
  local build=$1 installer
  cmake -S . -B "$build" -DNOTAREX_SIGN=ON >/dev/null
  cmake --build "$build" --target installer
  installer=$(echo "$build"/notarex-runner-*-setup.exe)
  cp -- "$installer" "$installer.unsigned"
  bash scripts/sign-windows.sh "$installer"
}

# Checks that removing the signatures from the signed zip's programs gives the programs of
# the unsigned zip, and from the signed installer the installer as makensis wrote it.
#   check_signature_removal <unsigned zip> <signed zip> <installer before signing> <signed installer>
check_signature_removal() {
  local unsigned_zip=$1 signed_zip=$2 unsigned_installer=$3 signed_installer=$4 work name
  work=$(mktemp -d)
  unzip -q -d "$work/unsigned" "$unsigned_zip"
  unzip -q -d "$work/signed" "$signed_zip"
  for name in notarex-runner.exe notarex.exe; do
    set -- "$work"/signed/*/"$name"
    osslsigncode remove-signature -in "$1" -out "$work/$name" >/dev/null
    if ! cmp -s "$work/$name" "$work/unsigned/${1#"$work/signed/"}"; then
      echo "release: $name without its signature is not the reproducible program" >&2
      rm -rf "$work"
      return 1
    fi
  done
  osslsigncode remove-signature -in "$signed_installer" -out "$work/installer.exe" >/dev/null
  if ! cmp -s "$work/installer.exe" "$unsigned_installer"; then
    echo "release: $(basename "$signed_installer") without its signature is not the installer makensis wrote" >&2
    rm -rf "$work"
    return 1
  fi
  rm -rf "$work"
  echo "release: removing the signatures gives back the unsigned files"
}

# Writes and checks <artefact>.spdx.json for each artefact in the folder $1; $2 is the
# Windows build the zip and the installer come from.
write_boms() {
  local dist=$1 windows_build=$2 artefact
  for artefact in "$dist"/*.deb "$dist"/*.zip "$dist"/*-setup.exe; do
    [ -f "$artefact" ] || continue
    case $artefact in
      *.deb) python3 scripts/sbom.py deb "$artefact" ;;
      *.zip) python3 scripts/sbom.py zip "$artefact" "$windows_build" ;;
      *.exe) python3 scripts/sbom.py installer "$artefact" "$windows_build" ;;
    esac
    python3 tests/release/sbom_check.py "$artefact" >/dev/null || {
      python3 tests/release/sbom_check.py "$artefact" >&2
      return 1
    }
  done
}

# Signs $1/SHA256SUMS with the key NOTAREX_GPG_KEY: $1/SHA256SUMS.asc.
sign_checksums() {
  local dist=$1
  rm -f "$dist/SHA256SUMS.asc"
  gpg --batch --yes --quiet --local-user "$NOTAREX_GPG_KEY" --armor --detach-sign \
    --output "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS"
  gpg --batch --quiet --verify "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS" 2>/dev/null || {
    echo "release: the signature of SHA256SUMS does not verify" >&2
    return 1
  }
  echo "release: signed SHA256SUMS (SHA256SUMS.asc)"
}

# Writes and checks $1/winget/, the winget manifest of the installer in $1 of version $2,
# where the release holds one.
write_winget_manifest() {
  local dist=$1 version=$2 setup url epoch
  setup=$dist/notarex-runner-$version-setup.exe
  [ -f "$setup" ] || return 0
  url=${NOTAREX_WINGET_URL:-https://notarex-runner.invalid/download/$version}
  if [ -z "${NOTAREX_WINGET_URL:-}" ]; then
    echo "release: the winget manifest names $url (NOTAREX_WINGET_URL is not set)"
  fi
  epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
  python3 scripts/winget-manifest.py "$setup" "$dist/winget" --version "$version" --url "$url" \
    --release-date "$(date -u -d "@$epoch" +%F)"
  python3 tests/release/winget_check.py "$dist/winget" --installer "$setup" >/dev/null || {
    python3 tests/release/winget_check.py "$dist/winget" --installer "$setup" >&2
    return 1
  }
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
  signing_settings || exit 1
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
  bash scripts/build-windows.sh build-release/windows -DNOTAREX_TESTS=OFF -DNOTAREX_SIGN=OFF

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
  if [ "$sign_windows" = 1 ]; then
    # The reproducible files stay in build-release/unsigned/ to compare with.
    local installer=build-release/windows/notarex-runner-${version}-setup.exe
    mkdir build-release/unsigned
    mv -- dist/"$(basename "$zip")" dist/"$(basename "$installer")" build-release/unsigned/
    sign_windows_build build-release/windows
    cp -- "$zip" "$installer" dist/
    check_signature_removal build-release/unsigned/"$(basename "$zip")" "$zip" \
      "$installer.unsigned" "$installer"
  fi
  write_boms dist build-release/windows
  (cd dist && sha256sum -- * >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
  if [ -n "${NOTAREX_GPG_KEY:-}" ]; then
    sign_checksums dist
    bash scripts/apt-repository.sh dist/apt dist/"$(basename "$deb")"
    echo "release: dist/apt is signed by the key" \
      "$(gpg --batch --with-colons --list-keys -- "$NOTAREX_GPG_KEY" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'):" \
      "publish this fingerprint with the release"
  else
    echo "release: no apt repository (NOTAREX_GPG_KEY is not set)"
  fi
  write_winget_manifest dist "$version"
  echo "== dist/"
  (cd dist && ls -l)
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
