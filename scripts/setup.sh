#!/usr/bin/env bash
# Installs every package the client, the updater, the ERP stand-in and the tests need on
# Debian 12, then builds everything into build/, or only the targets named as arguments.
# Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make pkg-config git
  qt6-base-dev libgl-dev libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-odbc
  unixodbc-dev tdsodbc odbc-mariadb ccache libgsf-1-dev qt6-translations-l10n python3-sqlglot
  libsqlite3-dev sqlite3 libsodium-dev
  mariadb-server mariadb-client
  poppler-utils python3 python3-xlrd
  xvfb xauth x11-xserver-utils xdotool fonts-liberation2 fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" ${1:+--target "$@"}
