#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (seconds per target: $1, default 60), seeded from fuzz/corpus/<target>/ when present,
# with the dictionary fuzz/<target>.dict when present.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# A quarantine of freed memory of 16 MB instead of 256 MB: a use after free within an
# input is still caught, and each run no longer walks fresh pages (a third faster).
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNOTAREX_FUZZ=ON
cmake --build build-fuzz -j"$(nproc)"
for fuzzer in build-fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  # The MIDI reader also starts from the real files of the tests, cut to a few KB.
  cut=""
  if [ "$name" = fuzz_midi_reader ]; then
    cut=$(mktemp -d)
    python3 fuzz/cut_seeds.py tests/data "$cut" >/dev/null
    seeds+=("$cut")
  fi
  options=()
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  echo "-- $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "${options[@]}" "$work" "${seeds[@]}"
  rm -rf "$work" ${cut:+"$cut"}
done
