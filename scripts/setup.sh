#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing for those already there.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6sql6-sqlite libqt6sql6-psql libqt6opengl6-dev
  libxlsxwriter-dev libsqlite3-dev libpq-dev libfreeimage-dev libzint-dev libcups2-dev xdg-utils
  # locales-all: a test's server speaks German, which it can only where the machine has the locale
  postgresql locales-all poppler-utils zbar-tools unrtf unzip sqlite3 fonts-liberation fonts-dejavu-core cups printer-driver-cups-pdf
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
