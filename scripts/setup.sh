#!/usr/bin/env bash
# Installs every package the client, the updater, the ERP stand-in and the tests need on
# Debian 12, then builds everything into build/, or only the targets named as arguments.
# Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
b2b_install_packages "${b2b_packages[@]}"

b2b_configure default
cmake --build --preset default ${1:+--target "$@"}
