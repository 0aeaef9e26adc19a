#!/usr/bin/env bash
# Tries the release's apt repository (scripts/apt-repository.sh) as a user updates, with
# throwaway OpenPGP keys made in a temporary folder (removed at the end; no key is
# printed), and an apt configuration of its own: its own sources, lists, cache, logs and
# trusted keys (none), reading nothing of /etc/apt, so nothing of the machine's apt
# changes. Only installing goes to the machine's dpkg, as the package's own installed
# test does; the package is removed again at the end (also when a step fails).
#  1. The repository: two runs on the same package give the same Packages and Release
#     (Date: the release time); InRelease and Release.gpg verify with notarex-runner.gpg.
#  2. apt-get update refuses the repository without Signed-By, signed by another key, and
#     with a changed Packages; it takes it through Signed-By, and apt-get install installs
#     the package.
#  3. A higher version is released: a throwaway commit in a copy of the tree bumps
#     project(VERSION) and NEWS.md (release.sh's checks accept them), its package is the
#     build's package made again by CPack with that version (the programs are not built
#     again), and its repository keeps the earlier one's package (an earlier repository
#     signed by another key, with a changed Packages or a changed package, or holding the
#     same version with other contents, stops it). apt-get update and
#     apt-get upgrade bring the new version and nothing else; a user's settings file is
#     the same bytes afterwards, and the upgraded program converts as that user.
#   tests/release/apt_repository_check.sh <notarex-runner_*.deb> [build folder]
# (the build folder the package was made in; default: the package's folder). Run as root.
set -euo pipefail
project_root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$project_root"
[ $# -ge 1 ] && [ $# -le 2 ] || {
  echo "usage: $0 <notarex-runner_*.deb> [build folder]" >&2
  exit 2
}
deb=$(realpath "$1")
build=$(realpath "${2:-$(dirname "$deb")}")
[ "$(id -u)" -eq 0 ] || {
  echo "$0: needs root (installing the package)" >&2
  exit 2
}
# shellcheck source=scripts/release.sh
source scripts/release.sh

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -f "$deb" ] || fail "no package $deb"
[ -f "$build/CPackConfig.cmake" ] || fail "$build holds no CPackConfig.cmake"
if dpkg-query -W -f='${Status}' notarex-runner 2>/dev/null | grep -q "install ok installed"; then
  fail "notarex-runner is installed already"
fi

# The machine's apt configuration (sources, keys, settings), to be left as it is; its
# lists, cache and logs are checked at the end for anything of this repository (they may
# change meanwhile through others' use of apt).
machine_apt_configuration() {
  find /etc/apt -printf '%p %s %T@\n' | sort | sha256sum
}
machine_apt_before=$(machine_apt_configuration)

work=$(mktemp -d /tmp/notarex-apt-check.XXXXXX)
# apt reads the repository as its own unprivileged user.
chmod 755 "$work"
cleanup() {
  if dpkg-query -W -f='${Status}' notarex-runner 2>/dev/null | grep -q "install ok installed"; then
    dpkg --purge notarex-runner >/dev/null || echo "apt_repository_check: could not remove notarex-runner" >&2
  fi
  if [ -d "$work/gnupg" ]; then
    GNUPGHOME=$work/gnupg gpgconf --kill all 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== throwaway keys"
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
for name in release other; do
  gpg --batch --quiet --passphrase '' --quick-gen-key \
    "notarex runner throwaway $name <$name@notarex-runner.invalid>" ed25519 sign 1d 2>/dev/null ||
    fail "gpg --quick-gen-key"
done
fingerprint() {
  gpg --batch --with-colons --list-secret-keys "$1@notarex-runner.invalid" 2>/dev/null |
    awk -F: '$1 == "fpr" { print $10; exit }'
}
release_key=$(fingerprint release)
other_key=$(fingerprint other)
[ -n "$release_key" ] && [ -n "$other_key" ] || fail "no throwaway keys"

published=$work/published
# The first release a day before the commit, the higher version at the commit's time: apt
# refuses a Release dated in the future.
epoch=$(($(git log -1 --format=%ct) - 86400))
make_repository() { # <out> <deb> [previous repository]
  SOURCE_DATE_EPOCH=${epoch_of_release:-$epoch} NOTAREX_GPG_KEY=$release_key \
    NOTAREX_APT_URL=file:$published NOTAREX_APT_PREVIOUS=${3:-} \
    bash scripts/apt-repository.sh "$1" "$2" >/dev/null
}
publish() {
  rm -rf "$published"
  cp -a "$1" "$published"
}

echo "== the repository, made twice"
make_repository "$work/first" "$deb"
make_repository "$work/first-again" "$deb"
for f in Release main/binary-amd64/Packages main/binary-amd64/Packages.gz main/binary-amd64/Packages.xz; do
  cmp "$work/first/dists/stable/$f" "$work/first-again/dists/stable/$f" ||
    fail "two runs on one package give two $f"
done
want_date=$(LC_ALL=C date -u -d "@$epoch" '+%a, %d %b %Y %H:%M:%S +0000')
grep -qx "Date: $want_date" "$work/first/dists/stable/Release" ||
  fail "the Release is not dated with the release time $want_date"
for f in Suite:\ stable Components:\ main Architectures:\ amd64; do
  grep -qx "$f" "$work/first/dists/stable/Release" || fail "the Release lacks \"$f\""
done
gpgv --quiet --keyring "$work/first/notarex-runner.gpg" "$work/first/dists/stable/InRelease" 2>/dev/null ||
  fail "InRelease does not verify with notarex-runner.gpg"
gpgv --quiet --keyring "$work/first/notarex-runner.gpg" "$work/first/dists/stable/Release.gpg" \
  "$work/first/dists/stable/Release" 2>/dev/null || fail "Release.gpg does not verify with notarex-runner.gpg"
# A binary keyring, as Signed-By takes it.
[ "$(head -c 1 "$work/first/notarex-runner.gpg" | od -An -tx1 | tr -d ' ')" != 2d ] ||
  fail "notarex-runner.gpg is armoured, not a binary keyring"
echo "same Packages and Release; dated $want_date; signatures verify"

echo "== a private apt configuration"
apt_root=$work/apt
mkdir -p "$apt_root"/etc/{apt.conf.d,sources.list.d,preferences.d,trusted.gpg.d,keyrings} \
  "$apt_root"/state/lists/partial "$apt_root"/cache/archives/partial "$apt_root"/log
: >"$apt_root/etc/sources.list"
cp "$work/first/notarex-runner.gpg" "$apt_root/etc/keyrings/"
# Read before /etc/apt (APT_CONFIG comes first): the parts folder and the main file are
# then these, and nothing of the machine's configuration is read.
cat >"$apt_root/apt.conf" <<EOF
Dir::Etc::main "/dev/null";
Dir::Etc::parts "$apt_root/etc/apt.conf.d";
Dir::Etc::sourcelist "$apt_root/etc/sources.list";
Dir::Etc::sourceparts "$apt_root/etc/sources.list.d";
Dir::Etc::preferences "$apt_root/etc/preferences";
Dir::Etc::preferencesparts "$apt_root/etc/preferences.d";
Dir::Etc::trusted "$apt_root/etc/trusted.gpg";
Dir::Etc::trustedparts "$apt_root/etc/trusted.gpg.d";
Dir::State "$apt_root/state";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt_root/cache";
Dir::Log "$apt_root/log";
Acquire::Languages "none";
APT::Install-Recommends "false";
EOF
export APT_CONFIG=$apt_root/apt.conf
for dir in sourceparts trustedparts parts; do
  apt-config dump | grep -q "^Dir::Etc::$dir \"$apt_root/etc/[a-z.]*/\?\";" ||
    fail "apt does not take the private configuration: $(apt-config dump | grep "^Dir::Etc::$dir ")"
done
# The deb822 source as the release writes it, its Signed-By naming the private keyring.
sources=$apt_root/etc/sources.list.d/notarex-runner.sources
grep -qx 'Signed-By: /etc/apt/keyrings/notarex-runner.gpg' "$work/first/notarex-runner.sources" ||
  fail "notarex-runner.sources does not name /etc/apt/keyrings/notarex-runner.gpg"
grep -qx "URIs: file:$published" "$work/first/notarex-runner.sources" ||
  fail "notarex-runner.sources does not name NOTAREX_APT_URL"
use_sources() { # <repository> <sed script for its .sources>
  sed "s|^Signed-By: /etc/apt/keyrings/|Signed-By: $apt_root/etc/keyrings/|; $2" \
    "$1/notarex-runner.sources" >"$sources"
}

# apt-get update with fresh lists; the output in $work/update.txt.
update() {
  rm -rf "$apt_root/state/lists"
  mkdir -p "$apt_root/state/lists/partial"
  apt-get update >"$work/update.txt" 2>&1
}
known() { apt-cache show notarex-runner >/dev/null 2>&1; }
refused() { # <what>
  if update; then
    fail "apt-get update accepts the repository $1: $(cat "$work/update.txt")"
  fi
  ! known || fail "apt knows the package of the repository $1"
  echo "refused, $1: $(grep -m 1 -E '^(E|W):' "$work/update.txt" || true)"
}

echo "== apt-get update refuses what Signed-By does not vouch for"
publish "$work/first"
use_sources "$work/first" '/^Signed-By:/d'
refused "without Signed-By"
# Signed by another key.
cp -a "$work/first" "$work/other-key"
gpg --batch --yes --quiet --local-user "$other_key" --clearsign \
  --output "$work/other-key/dists/stable/InRelease" "$work/other-key/dists/stable/Release"
gpg --batch --yes --quiet --local-user "$other_key" --armor --detach-sign \
  --output "$work/other-key/dists/stable/Release.gpg" "$work/other-key/dists/stable/Release"
publish "$work/other-key"
use_sources "$work/first" ''
refused "signed by another key"
# A changed Packages (and its compressed forms made from it), the signed Release as it was.
cp -a "$work/first" "$work/changed"
index=$work/changed/dists/stable/main/binary-amd64
sed -i 's/^Depends: /Depends: notarex-runner-evil, /' "$index/Packages"
cmp -s "$index/Packages" "$work/first/dists/stable/main/binary-amd64/Packages" && fail "Packages did not change"
gzip -9 --no-name --stdout "$index/Packages" >"$index/Packages.gz"
xz -9 --threads=1 --stdout "$index/Packages" >"$index/Packages.xz"
publish "$work/changed"
refused "with a changed Packages"

echo "== apt-get update through Signed-By, apt-get install"
publish "$work/first"
update || fail "apt-get update: $(cat "$work/update.txt")"
! grep -E '^(W|E):' "$work/update.txt" || fail "apt-get update warns"
version=$(dpkg-deb --field "$deb" Version)
[ "$(apt-cache policy notarex-runner | awk '$1 == "Candidate:" { print $2 }')" = "$version" ] ||
  fail "the candidate is not $version: $(apt-cache policy notarex-runner)"
apt-get install -y notarex-runner >"$work/install.txt" 2>&1 || fail "apt-get install: $(cat "$work/install.txt")"
[ "$(dpkg-query -W -f='${Version}' notarex-runner)" = "$version" ] || fail "notarex-runner $version is not installed"
echo "installed notarex-runner $version from the repository"

# A user with settings of their own, written before the upgrade.
home=$work/home
settings=$home/.config/notarex-runner/notarex-runner.ini
mkdir -p "$home/in" "$home/runtime" "$(dirname "$settings")"
chmod 700 "$home/runtime" "$(dirname "$settings")"
printf '[Software]\r\nVersion=503\r\n\r\n[Window]\r\nTop=212\r\nLeft=340\r\nHeight=260\r\nWidth=320\r\n\r\n[Setting]\r\nOutputFolder=%s/出力/\r\nnotarexPath=/usr/bin/notarex\r\nStayOnTop=1\r\nAutoClose=0\r\nIconCnv=1\r\nScale=2\r\n\r\n' \
  "$home" >"$settings"
cp tests/data/freedink-104.mid "$home/in/"
chown -R nobody:nogroup "$home"
chmod 600 "$settings"
cp -p "$settings" "$work/settings-before"
settings_meta=$(stat -c '%U %a %Y' "$settings")

echo "== a higher version: a throwaway commit in a copy of the tree"
tree=$work/tree
git clone --quiet --depth 1 "file://$project_root" "$tree"
next=$(awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }' <<<"$version")
epoch_of_release=$(git log -1 --format=%ct)
sed -i "s/^\(project([^ )]* VERSION \)$version\([ )]\)/\1$next\2/" "$tree/CMakeLists.txt"
news_date=$(date -u -d "@$epoch_of_release" +%F)
awk -v entry="## $next ($news_date)" -v done=0 '
  !done && /^## / { print entry; print ""; print "- A test release: the same programs, a higher version."; print ""; done = 1 }
  { print }' "$tree/NEWS.md" >"$tree/NEWS.md.new"
mv "$tree/NEWS.md.new" "$tree/NEWS.md"
git -C "$tree" -c user.name="notarex runner test" -c user.email=test@notarex-runner.invalid \
  commit --quiet --all --date="@$epoch_of_release" -m "Version $next (a test release)"
[ "$(project_version "$tree/CMakeLists.txt")" = "$next" ] || fail "the copy's project() does not say $next"
news_names_version "$tree/NEWS.md" "$next" || fail "the copy's NEWS.md does not name $next"
[ -z "$(git -C "$tree" status --porcelain)" ] || fail "the copy has changes that are not committed"
# The package of that version: CPack packs the build's installed files again with the
# copy's version and time (building the programs again would take minutes and change
# nothing that apt looks at).
(umask 022 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" \
  -D CPACK_PACKAGE_VERSION="$next" >"$work/cpack.txt" 2>&1) || fail "cpack: $(cat "$work/cpack.txt")"
next_deb=$work/cpack/notarex-runner_${next}_amd64.deb
[ -f "$next_deb" ] || fail "cpack made no $next_deb: $(cat "$work/cpack.txt")"
[ "$(dpkg-deb --field "$next_deb" Version)" = "$next" ] || fail "$next_deb is not version $next"
make_repository "$work/second" "$next_deb" "$published"
packages=$work/second/dists/stable/main/binary-amd64/Packages
[ "$(awk '$1 == "Version:" { print $2 }' "$packages" | paste -sd ' ')" = "$version $next" ] ||
  fail "the new repository does not hold $version and $next: $(grep '^Version:' "$packages")"
awk -v RS= -v v="$version" '$0 ~ "\nVersion: " v "\n"' "$packages" >"$work/kept.txt"
awk -v RS= -v v="$version" '$0 ~ "\nVersion: " v "\n"' \
  "$work/first/dists/stable/main/binary-amd64/Packages" >"$work/earlier.txt"
cmp -s "$work/kept.txt" "$work/earlier.txt" || fail "the new repository lists $version otherwise"
grep -qx "Date: $(LC_ALL=C date -u -d "@$epoch_of_release" '+%a, %d %b %Y %H:%M:%S +0000')" \
  "$work/second/dists/stable/Release" || fail "the new Release is not dated with its release time"

echo "== an earlier repository that is not to be trusted, or a version published twice"
# Version $version again with other contents (another section in its control file).
(umask 022 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack-again" \
  -D CPACK_PACKAGE_VERSION="$version" -D CPACK_DEBIAN_PACKAGE_SECTION=misc >"$work/cpack.txt" 2>&1) ||
  fail "cpack: $(cat "$work/cpack.txt")"
cp -a "$published" "$work/changed-pool"
printf 'x' >>"$work/changed-pool/pool/main/n/notarex-runner/notarex-runner_${version}_amd64.deb"
# (earlier repository | package | what the refusal says)
while IFS='|' read -r previous package reason; do
  if make_repository "$work/refused" "$package" "$previous" 2>"$work/refusal.txt"; then
    fail "a repository was made on $previous with $(basename "$package")"
  fi
  grep -qF "$reason" "$work/refusal.txt" || fail "the refusal does not say \"$reason\": $(cat "$work/refusal.txt")"
  echo "refused: $reason"
  rm -rf "$work/refused"
done <<ROWS
$work/other-key|$next_deb|is not signed by
$work/changed|$next_deb|is not the one its InRelease names
$work/changed-pool|$next_deb|is not the package its Packages names
$published|$work/cpack-again/notarex-runner_${version}_amd64.deb|is already published with other contents
ROWS

echo "== apt-get update && apt-get upgrade"
publish "$work/second"
apt-get update >"$work/update.txt" 2>&1 || fail "apt-get update: $(cat "$work/update.txt")"
! grep -E '^(W|E):' "$work/update.txt" || fail "apt-get update warns"
apt-get upgrade -y >"$work/upgrade.txt" 2>&1 || fail "apt-get upgrade: $(cat "$work/upgrade.txt")"
grep -qx '1 upgraded, 0 newly installed, 0 to remove and 0 not upgraded.' "$work/upgrade.txt" ||
  fail "apt-get upgrade did more or less than upgrade notarex-runner: $(cat "$work/upgrade.txt")"
[ "$(dpkg-query -W -f='${Version}' notarex-runner)" = "$next" ] || fail "notarex-runner $next is not installed"
echo "upgraded notarex-runner $version -> $next"

cmp "$settings" "$work/settings-before" || fail "the upgrade changed $settings"
[ "$(stat -c '%U %a %Y' "$settings")" = "$settings_meta" ] || fail "the upgrade changed the settings file's owner, mode or time"
# The upgraded program converts as the user (a batch run writes no settings).
runuser -u nobody -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$home/runtime" \
  /usr/bin/notarex-runner "$home/in/freedink-104.mid"
deadline=$((SECONDS + 60))
until [ -s "$home/in/freedink-104.mus" ] && ! ls "$home"/in/.*.tmp* >/dev/null 2>&1; do
  [ $SECONDS -lt $deadline ] || fail "the upgraded program did not convert as the user"
  sleep 0.1
done
cmp "$settings" "$work/settings-before" || fail "the upgraded program changed $settings"
echo "the settings file is the same bytes; the upgraded program converts"

[ "$(machine_apt_configuration)" = "$machine_apt_before" ] || fail "the machine's apt configuration (/etc/apt) changed"
if find /var/lib/apt/lists /var/cache/apt -name '*notarex*' | grep .; then
  fail "the machine's apt lists or cache hold the test's repository"
fi
if grep -qs "${work##*/}" /var/lib/apt/extended_states /var/log/apt/history.log /var/log/apt/term.log; then
  fail "the machine's apt state or logs name the test's repository"
fi
grep -qs 'Upgrade: notarex-runner:amd64' "$apt_root/log/history.log" ||
  fail "the private configuration's log does not record the upgrade"
echo "PASS: the apt repository refuses what its key does not sign, installs and upgrades"
