#!/usr/bin/env bash
# The distributor's release in one command. Builds the release whose number project() in
# CMakeLists.txt sets into build-release/, makes the dealers' packages from that build and
# publishes the same program file as the signed update of the dealers' earlier releases:
#
#   build-release/packages/velmora-ruv-b2b_R_ARCH.deb          for Debian 12 (apt-get install ./...)
#   build-release/packages/velmora-ruv-b2b-dbgsym_R_ARCH.ddeb  its debug information
#   build-release/packages/velmora-ruv-b2b-R-linux-ARCH.tar.gz the same tree, portable
#   WEB_FOLDER/B2BClient, .manifest, .sig                     the update (scripts/publish-release.sh)
#
# The packages carry the distributor's public key (Update.ini), and with INSTALLATION_DIR the
# installation settings (installation.ini and installation.key made with b2b-admin), so that
# a dealer's computer needs nothing but the .deb.
#
# Usage: scripts/make-release.sh SECRET_KEY_FILE WEB_FOLDER [BASE_URL] [INSTALLATION_DIR]
#   SECRET_KEY_FILE   the distributor's signing key (build-release/bin/update-sign keygen FILE,
#                     once, after scripts/release-tools.sh)
#   WEB_FOLDER        the folder the release web server serves
#   BASE_URL          the address of WEB_FOLDER on the web server; default http://127.0.0.1:8080
#   INSTALLATION_DIR  a folder with installation.ini and installation.key for the package
# Installs the Debian packages the build and the packaging need, and nothing the tests need.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
key="$(realpath -m "$1")"
web="$(realpath -m "$2")"
base_url="${3:-http://127.0.0.1:8080}"
settings="${4:+$(realpath -m "$4")}"
if [ ! -f "$key" ]; then
  echo "Missing signing key: $key (make it once: bash scripts/release-tools.sh, then" \
    "build-release/bin/update-sign keygen $1)" >&2
  exit 1
fi
if [ -n "$settings" ] && { [ ! -f "$settings/installation.ini" ] || [ ! -f "$settings/installation.key" ]; }; then
  echo "Missing installation.ini or installation.key in $settings" >&2
  exit 1
fi

cd "$root"
source scripts/packages.sh
b2b_install_packages "${b2b_build_packages[@]}" "${b2b_release_packages[@]}"

build="$root/build-release"
update_settings="$build/package/Update.ini"
b2b_configure release -DB2B_UPDATE_SETTINGS="$update_settings" -DB2B_INSTALLATION_DIR="$settings"
cmake --build "$build" --target update-sign
release="$(cat "$build/release.txt")"
# The public key and the release number the package installs, beside the packaged updater.
"$build/bin/update-sign" settings "$release" "$key" >"$update_settings"
cmake --build "$build" --target B2BClient Update b2b-admin

rm -rf "$build/packages"
(cd "$build" && cpack)

# The update is the packaged (stripped) program file itself, byte for byte.
deb="$(ls "$build/packages/"*.deb)"
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
B2B_BUILD_DIR="$build" bash scripts/publish-release.sh "$unpacked/usr/lib/velmora-ruv-b2b/B2BClient" \
  "$release" "$web" "$key" "$base_url"

echo
echo "Release $release packages:"
ls -l "$build/packages/"
