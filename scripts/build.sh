#!/usr/bin/env bash
# Configures and builds the project into ./build (or the folder given as $1); further
# arguments go to the configuration. $BUILD_TARGETS, when set, limits what is built;
# NOTAREX_WERROR=ON (as CI sets it) makes every compiler warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNOTAREX_WERROR="${NOTAREX_WERROR:-OFF}" "$@"
targets=()
for t in ${BUILD_TARGETS:-}; do
  targets+=(--target "$t")
done
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
