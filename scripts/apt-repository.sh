#!/usr/bin/env bash
# Makes the signed apt repository of a release (scripts/release.sh calls it for dist/apt/)
# from a Debian package, with apt-ftparchive (apt-utils) and gpg:
#   <out>/pool/main/n/notarex-runner/*.deb       the package (and those kept, below)
#   <out>/dists/stable/main/binary-amd64/Packages, Packages.gz, Packages.xz
#   <out>/dists/stable/Release                   suite stable, component main, amd64,
#                                                SHA256 and SHA512 of the indices
#   <out>/dists/stable/InRelease, Release.gpg    Release signed inline and detached
#   <out>/notarex-runner.gpg                     the public key, a binary keyring for
#                                                Signed-By (/etc/apt/keyrings/)
#   <out>/notarex-runner.sources                 the deb822 source for
#                                                /etc/apt/sources.list.d/
# The same packages give the same Packages and the same Release but for the signatures:
# the indices list the packages in version order, the compressed ones carry no name or
# time, and the Release's Date is the release time, not the time of the run.
#   scripts/apt-repository.sh <out folder> <package.deb>
# Environment:
#   NOTAREX_GPG_KEY       (required) the key of the caller's keyring (GNUPGHOME) that
#                         signs the Release; its public part is notarex-runner.gpg
#   NOTAREX_APT_URL       the address the repository is published at, the URIs of
#                         notarex-runner.sources (default: file: and the out folder)
#   NOTAREX_APT_PREVIOUS  a repository made by an earlier release: its packages stay in
#                         the new one, so that users can still fetch the versions they
#                         have. It must verify with the same key, and each package with
#                         the hash its Packages names.
#   SOURCE_DATE_EPOCH     the release time (default: the date of the commit checked out)
set -euo pipefail

suite=stable
component=main
arch=amd64
package=notarex-runner
keyring_path=/etc/apt/keyrings/$package.gpg

fail() {
  echo "apt-repository: $*" >&2
  exit 1
}

# Checks the earlier repository $1 against the keyring $2 and copies its packages into
# the pool of $3: InRelease verifies, its Packages has the SHA256 that InRelease names,
# and each package the SHA256 that Packages names.
keep_previous() {
  local previous=$1 keyring=$2 out=$3 release packages want got filename sha256 target
  [ -f "$previous/dists/$suite/InRelease" ] || fail "$previous holds no dists/$suite/InRelease"
  release=$(mktemp)
  gpgv --quiet --keyring "$keyring" --output "$release" "$previous/dists/$suite/InRelease" \
    2>/dev/null || {
    rm -f "$release"
    fail "$previous/dists/$suite/InRelease is not signed by $NOTAREX_GPG_KEY"
  }
  packages=$component/binary-$arch/Packages
  want=$(awk -v p="$packages" '/^SHA256:/ { s = 1; next } /^[^ ]/ { s = 0 } s && $3 == p { print $1 }' "$release")
  rm -f "$release"
  got=$(sha256sum <"$previous/dists/$suite/$packages" | cut -d' ' -f1)
  [ -n "$want" ] && [ "$want" = "$got" ] ||
    fail "$previous/dists/$suite/$packages is not the one its InRelease names"
  while read -r filename sha256; do
    [ -f "$previous/$filename" ] || fail "$previous lacks $filename"
    got=$(sha256sum <"$previous/$filename" | cut -d' ' -f1)
    [ "$got" = "$sha256" ] || fail "$previous/$filename is not the package its Packages names"
    target=$out/$filename
    mkdir -p "$(dirname "$target")"
    if [ -e "$target" ]; then
      cmp -s "$previous/$filename" "$target" ||
        fail "$(basename "$filename") is already published with other contents"
    else
      cp -- "$previous/$filename" "$target"
    fi
  done < <(awk '/^Filename: / { f = $2 } /^SHA256: / { s = $2 } /^$/ { if (f != "") print f, s; f = s = "" }
                END { if (f != "") print f, s }' "$previous/dists/$suite/$packages")
}

main() {
  [ $# -eq 2 ] || {
    echo "usage: $0 <out folder> <package.deb>" >&2
    exit 2
  }
  local out=$1 deb=$2
  [ -f "$deb" ] || fail "no package $deb"
  [ -n "${NOTAREX_GPG_KEY:-}" ] || fail "NOTAREX_GPG_KEY names no key"
  gpg --batch --list-secret-keys -- "$NOTAREX_GPG_KEY" >/dev/null 2>&1 ||
    fail "NOTAREX_GPG_KEY names no secret key of the keyring"
  if [ -e "$out" ] && [ -n "$(ls -A "$out")" ]; then
    fail "$out is not empty"
  fi
  local epoch=${SOURCE_DATE_EPOCH:-}
  if [ -z "$epoch" ]; then
    epoch=$(git -C "$(dirname "$0")/.." log -1 --format=%ct) || fail "no SOURCE_DATE_EPOCH and no commit"
  fi
  [[ $epoch =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH must be a number of seconds, is \"$epoch\""

  local name version deb_arch
  name=$(dpkg-deb --field "$deb" Package)
  version=$(dpkg-deb --field "$deb" Version)
  deb_arch=$(dpkg-deb --field "$deb" Architecture)
  [ "$name" = "$package" ] && [ "$deb_arch" = "$arch" ] ||
    fail "$deb is ${name}_$deb_arch, not ${package}_$arch"

  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  local pool=pool/$component/${package:0:1}/$package
  mkdir -p "$out/$pool"
  cp -- "$deb" "$out/$pool/${package}_${version}_$arch.deb"

  # The public key first: an earlier repository is checked against it.
  gpg --batch --export --export-options export-minimal -- "$NOTAREX_GPG_KEY" >"$out/$package.gpg"
  [ -s "$out/$package.gpg" ] || fail "gpg exported no public key for $NOTAREX_GPG_KEY"
  if [ -n "${NOTAREX_APT_PREVIOUS:-}" ]; then
    keep_previous "$NOTAREX_APT_PREVIOUS" "$out/$package.gpg" "$out"
  fi

  local -a hashes=(-o APT::FTPArchive::MD5=false -o APT::FTPArchive::SHA1=false
    -o APT::FTPArchive::SHA256=true -o APT::FTPArchive::SHA512=true)
  local index=dists/$suite/$component/binary-$arch
  mkdir -p "$out/$index"
  # One stanza a package, in version order (apt-ftparchive would list a folder in the
  # order the file system gives).
  local file
  (
    cd "$out"
    : >"$index/Packages"
    while read -r file; do
      apt-ftparchive "${hashes[@]}" packages "$file" >>"$index/Packages"
    done < <(find "$pool" -name '*.deb' -printf '%f\n' | sort -V | sed "s|^|$pool/|")
  )
  gzip -9 --no-name --stdout "$out/$index/Packages" >"$out/$index/Packages.gz"
  xz -9 --threads=1 --stdout "$out/$index/Packages" >"$out/$index/Packages.xz"

  local date
  date=$(LC_ALL=C date -u -d "@$epoch" '+%a, %d %b %Y %H:%M:%S +0000')
  apt-ftparchive "${hashes[@]}" \
    -o APT::FTPArchive::Release::Origin="$package" \
    -o APT::FTPArchive::Release::Label="$package" \
    -o APT::FTPArchive::Release::Suite="$suite" \
    -o APT::FTPArchive::Release::Codename="$suite" \
    -o APT::FTPArchive::Release::Architectures="$arch" \
    -o APT::FTPArchive::Release::Components="$component" \
    -o APT::FTPArchive::Release::Description="notarex実行ツール (notarex-runner) releases" \
    -o APT::FTPArchive::Release::Date="$date" \
    release "$out/dists/$suite" >"$out/dists/$suite/Release.new"
  mv -- "$out/dists/$suite/Release.new" "$out/dists/$suite/Release"

  gpg --batch --yes --quiet --local-user "$NOTAREX_GPG_KEY" --digest-algo SHA512 --clearsign \
    --output "$out/dists/$suite/InRelease" "$out/dists/$suite/Release"
  gpg --batch --yes --quiet --local-user "$NOTAREX_GPG_KEY" --digest-algo SHA512 --armor \
    --detach-sign --output "$out/dists/$suite/Release.gpg" "$out/dists/$suite/Release"
  gpgv --quiet --keyring "$out/$package.gpg" "$out/dists/$suite/InRelease" 2>/dev/null &&
    gpgv --quiet --keyring "$out/$package.gpg" "$out/dists/$suite/Release.gpg" \
      "$out/dists/$suite/Release" 2>/dev/null ||
    fail "the signatures of the Release do not verify with $package.gpg"

  cat >"$out/$package.sources" <<EOF
Types: deb
URIs: ${NOTAREX_APT_URL:-file:$out}
Suites: $suite
Components: $component
Architectures: $arch
Signed-By: $keyring_path
EOF
  echo "apt-repository: $out ($suite/$component/$arch:" \
    "$(grep -c '^Package: ' "$out/$index/Packages") package(s), newest $version)"
}

main "$@"
