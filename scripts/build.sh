#!/usr/bin/env bash
# Configures and builds into ./build (the programs land in build/bin, laid out as installed).
# KIVOR_QT_CHECKS=ON builds with Qt's assertions on (the test script does).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVOR_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVOR_QT_CHECKS="${KIVOR_QT_CHECKS:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"
