#!/usr/bin/env bash
# Installs the Debian 12 packages of the project, the one list that the scripts and CI
# use: the base group (building, running, testing, benchmarks, fuzzing) always, and the
# groups named as arguments (xvfb and openbox are in the base group: a test places a
# window under a real window manager; so is xdotool: a test answers a dialog there; and
# weston with qt6-wayland: tests/wayland/wayland_session_check.sh runs the program on a
# headless Wayland compositor):
#   ci           what CI needs besides (the formatting check and its file list, and
#                diffoscope for the reproducibility check)
#   package      what building and checking the Debian package needs, and its apt
#                repository (apt-ftparchive, gpg, xz)
#   screenshots  what scripts/take-screenshots.sh needs besides (keyboard scripting,
#                screen capture, the Japanese locale), and the notification daemon of
#                scripts/take-notification-screenshots.sh
#   windows      what the Windows build and its tests under Wine need besides (the
#                MinGW-w64 cross-compiler, Qt's host tools, GoogleTest's sources, Wine,
#                zip, NSIS for the installer, the Japanese locale; signing the
#                release: osslsigncode, openssl, gnupg, unzip)
# Does nothing when they are all there already. One package a line.
set -euo pipefail

base=(
  build-essential
  cmake
  ninja-build
  qt6-base-dev
  qt6-translations-l10n
  fonts-ipafont-gothic
  xdg-utils
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  midicsv
  python3
  dbus-daemon
  libglib2.0-dev
  python3-gi
  gettext
  locales
  xvfb
  xauth
  openbox
  xdotool
  weston
  qt6-wayland
  clang
  libclang-rt-14-dev
  python3-jsonschema
  python3-yaml
  devscripts
)
ci=(
  clang-format
  git
  diffoscope-minimal
)
package=(
  dpkg-dev
  lintian
  desktop-file-utils
  appstream
  apt-utils
  gnupg
  xz-utils
)
screenshots=(
  xdotool
  x11-utils
  imagemagick
  locales
  dunst
)
windows=(
  g++-mingw-w64-x86-64-posix
  qt6-base-dev-tools
  googletest
  wine
  wine64
  fonts-wine
  zip
  nsis
  locales
  osslsigncode
  openssl
  gnupg
  unzip
)

packages=("${base[@]}")
for group in "$@"; do
  case "$group" in
    ci) packages+=("${ci[@]}") ;;
    package) packages+=("${package[@]}") ;;
    screenshots) packages+=("${screenshots[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    *)
      echo "install-deps.sh: unknown group \"$group\" (known: ci, package, screenshots, windows)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
