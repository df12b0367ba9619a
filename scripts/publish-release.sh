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
# One announcement serves the dealers of both systems: UP_URL names the release folder, and each
# updater fetches its own client's file from it (B2BClient on Debian, B2BClient.exe on Windows).
# Run this once per system's file into the same WEB_FOLDER with the same RELEASE; the statement
# is printed once both are there (and, with a warning, when only one system's file is).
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
  sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//' >&2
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

# The other system's file of the same program: B2BClient.exe beside B2BClient, and the reverse.
case "$name" in
  *.exe) other="${name%.exe}" ;;
  *) other="$name.exe" ;;
esac
other_release=""
if [ -f "$web/$other" ] && "$signer" verify "$web/$other" "$settings" >/dev/null 2>&1; then
  other_release="$(sed -n 's/^release=//p' "$web/$other.manifest")"
fi

echo
echo "Published in $web: $name, $name.manifest, $name.sig"
if [ "$other_release" = "$release" ]; then
  echo "with $other of the same release beside it, for the other system's dealers."
elif [ -n "$other_release" ]; then
  echo "WARNING: $other beside it is release $other_release: publish release $release of it too" \
    "before announcing, or its dealers' updaters refuse the older file and keep their release."
else
  echo "WARNING: $other (the other system's client) is not published there: its dealers' updaters" \
    "find no release and keep theirs until it is."
fi
cat <<TEXT
Once the web server serves them, announce the release in the directory database:

    UPDATE b2b_connections SET APP_VERSION = $release, UP_URL = '${base_url%/}/'
     WHERE CUSTOMER = 'Velmora Ruv';
TEXT
