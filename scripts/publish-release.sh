#!/usr/bin/env bash
# The distributor publishes a new release of the client for its dealers' updaters:
#
#   WEB_FOLDER/NAME            the program file, under the name it has on the dealers' computers
#   WEB_FOLDER/NAME.manifest   program name, release number, size and SHA-256 of the file
#   WEB_FOLDER/NAME.sig        the manifest's signature by the distributor's secret key
#
# then checks the three files as an updater will and prints the directory change that
# announces the release. Announce it only after the three files are on the web server.
#
# Usage: scripts/publish-release.sh FILE RELEASE WEB_FOLDER [SECRET_KEY_FILE] [BASE_URL]
#   FILE             the new client program, built with RELEASE as its own release number
#   RELEASE          the release number the directory will announce (APP_VERSION), e.g. 2.73
#   WEB_FOLDER       the folder the release web server serves
#   SECRET_KEY_FILE  the distributor's key (update-sign keygen); default update-sign.key
#   BASE_URL         the address of WEB_FOLDER on the web server; default http://127.0.0.1:8080
# update-sign is taken from BUILD_DIR/bin (BUILD_DIR from B2B_BUILD_DIR; default build/).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 3 ] || [ $# -gt 5 ]; then
  sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
file="$1"
release="$2"
web="$3"
key="${4:-update-sign.key}"
base_url="${5:-http://127.0.0.1:8080}"
build="${B2B_BUILD_DIR:-$root/build}"
signer="$build/bin/update-sign"

if [ ! -x "$signer" ]; then
  echo "Not built: $signer (build first: cmake --build $build --target update-sign)" >&2
  exit 1
fi
if [ ! -f "$file" ] || [ ! -f "$key" ]; then
  echo "Missing: $([ -f "$file" ] || echo "$file ")$([ -f "$key" ] || echo "$key")" >&2
  exit 1
fi

name="$(basename "$file")"
mkdir -p "$web"
install -m 644 "$file" "$web/$name"
"$signer" sign "$web/$name" "$release" "$key" >/dev/null

# Checked as the updater will check it, with the public key that belongs to the secret key.
settings="$(mktemp)"
trap 'rm -f "$settings"' EXIT
"$signer" settings "$release" "$key" >"$settings"
"$signer" verify "$web/$name" "$settings"

cat <<TEXT

Published in $web: $name, $name.manifest, $name.sig
Once the web server serves them, announce the release in the directory database:

    UPDATE b2b_connections SET APP_VERSION = $release, UP_URL = '${base_url%/}/$name'
     WHERE CUSTOMER = 'Velmora Ruv';
TEXT
