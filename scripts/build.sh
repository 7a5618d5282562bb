#!/usr/bin/env bash
# Configures and builds the programs into ./build (or KIVOR_BUILD_DIR), laid out as installed in
# its bin folder. "build.sh tests" builds the tests and benchmarks as well, with Qt's assertions on,
# in the folder's test/ sub-folder: a build of its own, so neither build recompiles the other's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVOR_BUILD_DIR:-$root/build}
tests=OFF
if [ "${1:-}" = tests ]; then
  build=$build/test
  tests=ON
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$tests -DKIVOR_QT_CHECKS=$tests \
  >/dev/null
cmake --build "$build" -j"$(nproc)"
