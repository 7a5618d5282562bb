#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests) and starts Kivor from its build
# folder on the embedded database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
exec "${KIVOR_BUILD_DIR:-$root/build}/bin/kivor" "$@"
