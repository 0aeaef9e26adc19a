#!/usr/bin/env bash
# Cross-builds the Windows version (64-bit, MinGW-w64) into ./build-windows (or the
# folder given as $1) with the Qt for Windows of ../shared/winqt, unpacked once into
# $NOTAREX_QT_WIN (default: .cache/qt-windows beside the project's sources). Further
# arguments go to the configuration. Then makes the portable folder
# <build>/notarex-runner-<version>-windows-x64/ and its .zip (target "portable",
# cmake/Portable.cmake), and the installer <build>/notarex-runner-<version>-setup.exe
# of the same files (target "installer", cmake/Installer.cmake). Installs what is
# missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${1:-build-windows}
shift || true
bash scripts/install-deps.sh windows

qt_archive="$root/../shared/winqt/qt6-mingw-w64.tar.xz"
qt_win=${NOTAREX_QT_WIN:-$root/.cache/qt-windows}
if [ ! -e "$qt_win/qt6-mingw-w64/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  mkdir -p "$qt_win"
  tar -C "$qt_win" -xJf "$qt_archive"
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt_win/qt6-mingw-w64/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt_win/qt6-mingw-w64" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" -DNOTAREX_BENCH=OFF -DNOTAREX_WERROR="${NOTAREX_WERROR:-OFF}" "$@"
cmake --build "$build_dir" -j"$(nproc)"
cmake --build "$build_dir" --target portable
cmake --build "$build_dir" --target installer
