#!/usr/bin/env bash
# Checks the release's signing and bills of materials (scripts/release.sh) on an existing
# Windows build and Debian package, with a throwaway code-signing certificate and a
# throwaway OpenPGP key made in a temporary folder (removed at the end; no key is printed):
# 1. unsigned (neither NOTAREX_SIGN_* nor NOTAREX_GPG_KEY set): the bills of materials of
#    the package, the zip and the installer are written and valid, every file of the zip
#    and of the package listed; no SHA256SUMS.asc;
# 2. the build's zip and installer made again signed (NOTAREX_SIGN): osslsigncode verify
#    accepts, against the throwaway certificate, both programs in the zip, the installer,
#    and, after a silent install under Wine, the installed programs and the uninstaller;
# 3. removing the signatures gives back the unsigned programs of the zip and the
#    installer as makensis wrote it;
# 4. SHA256SUMS.asc made with the throwaway key passes gpg --verify;
# 5. the build is made unsigned again at the end, and its zip is again the first one.
#   tests/release/signing_check.sh [Windows build folder] [.deb]
# (defaults: build-windows, build/notarex-runner_*.deb)
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a bash "$0" "$@"
fi
project_root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$project_root"
windows_build=${1:-build-windows}
deb=${2:-$(echo build/notarex-runner_*_amd64.deb)}
# shellcheck source=scripts/release.sh
source scripts/release.sh
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -f "$deb" ] || fail "no Debian package $deb (bash scripts/package.sh build makes it)"
zips=("$windows_build"/notarex-runner-*-windows-x64.zip)
installers=("$windows_build"/notarex-runner-*-setup.exe)
if [ ! -f "${zips[0]}" ] || [ ! -f "${installers[0]}" ]; then
  fail "no zip or installer in $windows_build (bash scripts/build-windows.sh makes them)"
fi
zip=${zips[0]}
installer=${installers[0]}
unset NOTAREX_SIGN_CERT NOTAREX_SIGN_KEY NOTAREX_SIGN_TIMESTAMP NOTAREX_GPG_KEY

work=$(mktemp -d)
prefix=$work/prefix
restore_unsigned() {
  cmake -S . -B "$windows_build" -DNOTAREX_SIGN=OFF >/dev/null &&
    cmake --build "$windows_build" --target installer >/dev/null
}
cleanup() {
  if [ -d "$prefix" ]; then
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  fi
  if [ "${GNUPGHOME:-}" = "$work/keys/gnupg" ]; then
    gpgconf --kill all 2>/dev/null || true
  fi
  if [ -n "${signed_build:-}" ]; then
    restore_unsigned || echo "signing_check: could not make $windows_build unsigned again" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The build as the sources are now (a configuration takes the commit's time), unsigned.
restore_unsigned || fail "could not bring $windows_build up to date"

echo "== unsigned: bills of materials"
mkdir "$work/unsigned"
cp -- "$deb" "$zip" "$installer" "$work/unsigned/"
signing_settings
[ "$sign_windows" = 0 ] || fail "signing_settings wants to sign with nothing set"
write_boms "$work/unsigned" "$windows_build"
for artefact in "$work"/unsigned/*.deb "$work"/unsigned/*.zip "$work"/unsigned/*.exe; do
  python3 tests/release/sbom_check.py "$artefact" || fail "$(basename "$artefact").spdx.json"
done

echo "== throwaway certificate and OpenPGP key"
keys=$work/keys
mkdir -m 700 "$keys"
openssl req -x509 -newkey rsa:3072 -nodes -days 2 -subj "/CN=notarex runner throwaway test" \
  -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=critical,digitalSignature" \
  -keyout "$keys/key.pem" -out "$keys/cert.pem" >/dev/null 2>&1 || fail "openssl req"
export GNUPGHOME=$keys/gnupg
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key "notarex runner throwaway <test@notarex-runner.invalid>" \
  ed25519 sign 1d 2>/dev/null || fail "gpg --quick-gen-key"
gpg --batch --check-trustdb >/dev/null 2>&1 || true
export NOTAREX_SIGN_CERT=$keys/cert.pem NOTAREX_SIGN_KEY=$keys/key.pem
NOTAREX_GPG_KEY=$(gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
export NOTAREX_GPG_KEY
signing_settings
[ "$sign_windows" = 1 ] || fail "signing_settings does not sign with both variables set"

echo "== signed: zip, installer, uninstaller"
cp -- "$zip" "$work/unsigned.zip"
signed_build=1
sign_windows_build "$windows_build"
verify() {
  osslsigncode verify -CAfile "$NOTAREX_SIGN_CERT" -in "$1" >"$work/verify.txt" 2>&1 ||
    fail "osslsigncode verify refuses $2: $(tail -n 5 "$work/verify.txt")"
  echo "signature accepted: $2"
}
verify "$installer" "$(basename "$installer")"
unzip -q -d "$work/signed-zip" "$zip"
for program in notarex-runner.exe notarex.exe; do
  verify "$(echo "$work"/signed-zip/*/"$program")" "$program in the zip"
done
check_signature_removal "$work/unsigned.zip" "$zip" "$installer.unsigned" "$installer"
# The verification can refuse: the unsigned program is refused.
unzip -q -d "$work/unsigned-zip" "$work/unsigned.zip"
if osslsigncode verify -CAfile "$NOTAREX_SIGN_CERT" \
  -in "$(echo "$work"/unsigned-zip/*/notarex-runner.exe)" >/dev/null 2>&1; then
  fail "osslsigncode verify accepts the unsigned notarex-runner.exe"
fi

echo "== signed: a silent install under Wine"
export HOME=$work/home
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME
wine=(env -u WINEPATH NOTAREX_WINEPREFIX="$prefix" scripts/wine-run.sh)
"${wine[@]}" "$installer" /S || fail "the silent install of the signed installer ended with $?"
WINEPREFIX=$prefix wineserver -w
installed=$(find "$prefix/drive_c/users" -path '*/AppData/Local/Programs/notarex-runner' -type d | head -n 1)
[ -n "$installed" ] || fail "the signed installer installed nothing"
for program in notarex-runner.exe notarex.exe uninstall.exe; do
  verify "$installed/$program" "installed $program"
done
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true

echo "== signed checksums"
mkdir "$work/signed"
cp -- "$deb" "$zip" "$installer" "$work/signed/"
write_boms "$work/signed" "$windows_build"
(cd "$work/signed" && sha256sum -- * >SHA256SUMS)
sign_checksums "$work/signed"
gpg --batch --verify "$work/signed/SHA256SUMS.asc" "$work/signed/SHA256SUMS" 2>/dev/null ||
  fail "gpg --verify SHA256SUMS.asc SHA256SUMS"
grep -q 'BEGIN PGP SIGNATURE' "$work/signed/SHA256SUMS.asc" || fail "SHA256SUMS.asc is not armoured"
echo "gpg --verify SHA256SUMS.asc SHA256SUMS: good signature"

echo "== unsigned again"
signed_build=
restore_unsigned || fail "could not make $windows_build unsigned again"
cmp -s "$zip" "$work/unsigned.zip" || fail "the unsigned zip made again differs from the first"
echo "PASS: signing, removal of the signatures and the bills of materials"
