#!/usr/bin/env bash
# Signs Windows programs in place with an Authenticode signature (osslsigncode, SHA-256),
# with the PEM certificate (its chain may follow it in the same file) named by
# NOTAREX_SIGN_CERT and its unencrypted PEM key named by NOTAREX_SIGN_KEY; with a
# timestamp of the RFC 3161 server whose URL is in NOTAREX_SIGN_TIMESTAMP when it is set.
# Says one line per file; neither the key nor the certificate is ever printed.
# Used by scripts/release.sh, cmake/Portable.cmake (the programs of the zip) and the
# installer's script (its uninstaller). Make the files signable first (scripts/pe-signable.py)
# so that removing the signature (osslsigncode remove-signature) gives them back unchanged.
#   NOTAREX_SIGN_CERT=cert.pem NOTAREX_SIGN_KEY=key.pem scripts/sign-windows.sh <file.exe>...
set -euo pipefail
if [ -z "${NOTAREX_SIGN_CERT:-}" ] || [ -z "${NOTAREX_SIGN_KEY:-}" ]; then
  echo "sign-windows: NOTAREX_SIGN_CERT and NOTAREX_SIGN_KEY must name the certificate and its key" >&2
  exit 1
fi
for file in "$NOTAREX_SIGN_CERT" "$NOTAREX_SIGN_KEY"; do
  if [ ! -r "$file" ]; then
    echo "sign-windows: cannot read $file" >&2
    exit 1
  fi
done
if [ $# -eq 0 ]; then
  echo "usage: scripts/sign-windows.sh <file.exe>..." >&2
  exit 2
fi
timestamp=()
if [ -n "${NOTAREX_SIGN_TIMESTAMP:-}" ]; then
  timestamp=(-ts "$NOTAREX_SIGN_TIMESTAMP")
fi
for file in "$@"; do
  signed=$file.signed
  rm -f -- "$signed"
  # osslsigncode's own output names files and servers only; kept for its errors.
  if ! output=$(osslsigncode sign -certs "$NOTAREX_SIGN_CERT" -key "$NOTAREX_SIGN_KEY" -h sha256 \
    -n "notarex実行ツール" -i "https://notarex-runner.invalid/" "${timestamp[@]}" \
    -in "$file" -out "$signed" 2>&1); then
    rm -f -- "$signed"
    echo "sign-windows: signing $file failed:" >&2
    echo "$output" >&2
    exit 1
  fi
  mv -f -- "$signed" "$file"
  echo "signed $(basename -- "$file")"
done
