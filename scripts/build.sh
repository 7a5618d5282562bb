#!/usr/bin/env bash
# Configures and builds into ./build (the programs land in build/bin, laid out as installed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVOR_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
