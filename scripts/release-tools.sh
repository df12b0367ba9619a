#!/usr/bin/env bash
# The distributor's release tools on its release machine, from a fresh clone (Debian 12, as
# root): installs only what building needs and builds, into build-release/,
#
#   build-release/bin/update-sign            makes the signing key, signs and checks releases
#   build-release/client/shell/b2b-admin     writes the installation settings the packages carry
#
# scripts/make-release.sh builds the rest of the release into the same folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
b2b_install_packages "${b2b_build_packages[@]}"
b2b_configure release >/dev/null
cmake --build build-release --target update-sign b2b-admin
echo
echo "Release tools:"
ls -l build-release/bin/update-sign build-release/client/shell/b2b-admin
