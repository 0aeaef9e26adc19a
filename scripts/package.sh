#!/usr/bin/env bash
# Builds the Debian package notarex-runner_<version>_<arch>.deb with CPack in the build
# folder $1 (default build-package: a Release build of the programs alone; an existing
# build folder, such as the tests' build, is reused as it is) and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh package
build_dir=${1:-build-package}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOTAREX_TESTS=OFF \
    -DNOTAREX_BENCH=OFF
fi
cmake --build "$build_dir" -j"$(nproc)"
rm -f "$build_dir"/notarex-runner_*.deb
# The modes of the package's ar members come from cpack's temporary files.
(umask 022 && cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/notarex-runner_*.deb
