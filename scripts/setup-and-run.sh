#!/usr/bin/env bash
# Installs what is missing, builds, and converts a few sample MIDI files the way a
# drop on the program's icon does: the files are the front-end's arguments, and it
# launches the converter in the folder of the first one without showing its window.
# It builds the two programs and what installing them takes (the target
# notarex_installable), so that `cmake --install build --prefix ~/.local` follows.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
BUILD_TARGETS=notarex_installable bash scripts/build.sh build

settings="$root/build/notarex-runner.ini"
if [ ! -e "$settings" ]; then
  # Point the front-end at the converter built beside it (first run only).
  printf '[Setting]\r\nnotarexPath=%s\r\n\r\n' "$root/build/notarex" > "$settings"
fi

demo="$root/build/demo"
rm -rf "$demo"
mkdir -p "$demo"
samples=()
for name in freedink-104.mid openmsx-coconut_run2.mid planetblupi-music003.mid; do
  cp "$root/tests/data/$name" "$demo/"
  samples+=("$demo/$name")
done

# The batch run needs no display: without one it runs all the same.
"$root/build/notarex-runner" "${samples[@]}"

# The converter runs on its own after the front-end has ended: wait for its outputs.
for _ in $(seq 1 100); do
  done_count=0
  for s in "${samples[@]}"; do
    [ -e "${s%.*}.mus" ] && done_count=$((done_count + 1))
  done
  [ $done_count -eq ${#samples[@]} ] && break
  sleep 0.1
done
echo
echo "Converted ${done_count} of ${#samples[@]} files; the .mus files are in $demo:"
ls -l "$demo"/*.mus 2>/dev/null || true
[ $done_count -eq ${#samples[@]} ]
