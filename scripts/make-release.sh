#!/usr/bin/env bash
# The distributor's release in one command. Builds the release whose number project() in
# CMakeLists.txt sets into build-release/ (Linux) and build-windows-release/ (Windows), makes the
# dealers' packages from those builds and publishes the same program files as the signed update
# of the dealers' earlier releases:
#
#   build-release/packages/velmora-ruv-b2b_R_ARCH.deb          for Debian 12 (apt-get install ./...)
#   build-release/packages/velmora-ruv-b2b-dbgsym_R_ARCH.ddeb  its debug information
#   build-release/packages/velmora-ruv-b2b-R-linux-ARCH.tar.gz the same tree, portable
#   build-release/packages/velmora-ruv-b2b-R-windows-x86_64-setup.exe
#                                                              for Windows, per user, signed
#   WEB_FOLDER/B2BClient, .manifest, .sig                     the update for Debian
#   WEB_FOLDER/B2BClient.exe, .manifest, .sig                 the update for Windows, signed
#                                                              (both by scripts/publish-release.sh)
#
# The packages carry the distributor's public key (Update.ini), and with INSTALLATION_DIR the
# installation settings (installation.ini and installation.key made with b2b-admin), so that
# a dealer's computer needs nothing but the package.
#
# Usage: scripts/make-release.sh SECRET_KEY_FILE WEB_FOLDER [BASE_URL] [INSTALLATION_DIR]
#   SECRET_KEY_FILE   the distributor's signing key (build-release/bin/update-sign keygen FILE,
#                     once, after scripts/release-tools.sh)
#   WEB_FOLDER        the folder the release web server serves
#   BASE_URL          the address of WEB_FOLDER on the web server; default http://127.0.0.1:8080
#   INSTALLATION_DIR  a folder with installation.ini and installation.key for the packages
# The Windows programs and the installer are signed with the distributor's code-signing
# certificate, named in the environment as scripts/windows-sign.sh says (B2B_SIGN_PKCS12 and its
# password, or a PKCS#11 token; B2B_SIGN_TIMESTAMP_URL). B2B_RELEASE_WINDOWS=no leaves Windows
# out: then only the Debian packages and update are made.
# Installs the Debian packages the builds and the packaging need, and nothing the tests need.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  sed -n '2,33p' "$0" | sed 's/^# \{0,1\}//' >&2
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
case "${B2B_RELEASE_WINDOWS:-yes}" in
  yes) windows=yes ;;
  no) windows= ;;
  *) echo "B2B_RELEASE_WINDOWS is yes or no, not ${B2B_RELEASE_WINDOWS}" >&2; exit 2 ;;
esac
# Checked before anything is built: a Windows release is never published unsigned.
if [ -n "$windows" ] && [ -z "${B2B_SIGN_PKCS12:-}${B2B_SIGN_PKCS11_MODULE:-}" ]; then
  echo "No code-signing certificate for the Windows release: set B2B_SIGN_PKCS12 or" \
    "B2B_SIGN_PKCS11_MODULE (scripts/windows-sign.sh), or B2B_RELEASE_WINDOWS=no for Debian only" >&2
  exit 1
fi

cd "$root"
source scripts/packages.sh
b2b_install_packages "${b2b_build_packages[@]}" "${b2b_release_packages[@]}"
[ -z "$windows" ] || b2b_install_packages "${b2b_windows_installer_packages[@]}"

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
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unpacked="$work/deb"
dpkg-deb -x "$deb" "$unpacked"

# size_of FILE_OR_FOLDER: bytes, and in MB for the eye.
size_of() {
  local bytes
  bytes=$(du -sb "$1" | cut -f1)
  printf '%s bytes (%s MB)' "$bytes" "$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }')"
}
figures=("Debian package:        $(size_of "$deb")"
  "Debian installed size: $(size_of "$unpacked")"
  "Debian update download: $(size_of "$unpacked/usr/lib/velmora-ruv-b2b/B2BClient")")

if [ -n "$windows" ]; then
  # The Windows release: the SDK (built once, then reused) and the windows-release preset, only
  # the three programs the installer carries.
  sdk=$(bash scripts/windows-sdk.sh | tail -n 1)
  windows_build="$root/build-windows-release"
  if [ -f "$windows_build/CMakeCache.txt" ] && ! grep -qF "$sdk" "$windows_build/CMakeCache.txt"; then
    rm -rf "$windows_build"
  fi
  b2b_configure windows-release >/dev/null
  cmake --build "$windows_build" --target B2BClient Update b2b-admin

  # The Windows updater also checks the downloaded program's Authenticode signature against the
  # distributor's certificate, whose fingerprint Update.ini carries.
  certificate="$work/code-signing.pem"
  if [ -n "${B2B_SIGN_PKCS12:-}" ]; then
    if [ -n "${B2B_SIGN_PASSWORD_FILE:-}" ]; then
      openssl pkcs12 -in "$B2B_SIGN_PKCS12" -clcerts -nokeys -passin file:"$B2B_SIGN_PASSWORD_FILE" -out "$certificate"
    else
      B2B_SIGN_PASSWORD="${B2B_SIGN_PASSWORD:-}" openssl pkcs12 -in "$B2B_SIGN_PKCS12" -clcerts -nokeys \
        -passin env:B2B_SIGN_PASSWORD -out "$certificate"
    fi
  else
    [ -n "${B2B_SIGN_CERTIFICATE:-}" ] || { echo "B2B_SIGN_CERTIFICATE names no certificate of the token" >&2; exit 1; }
    openssl x509 -in "$B2B_SIGN_CERTIFICATE" -out "$certificate"
  fi
  windows_update_settings="$work/Update.ini"
  if "$build/bin/update-sign" 2>&1 | grep -q -- --code-signing-certificate; then
    "$build/bin/update-sign" settings "$release" "$key" --code-signing-certificate "$certificate" >"$windows_update_settings"
  else
    echo "This update-sign cannot name the code-signing certificate yet: the Windows Update.ini" \
      "carries the public key and the release only." >&2
    "$build/bin/update-sign" settings "$release" "$key" >"$windows_update_settings"
  fi

  deployed="$work/windows"
  installer="$build/packages/velmora-ruv-b2b-$release-windows-x86_64-setup.exe"
  bash scripts/windows-package.sh "$windows_build" "$release" "$windows_update_settings" "$settings" \
    "$deployed" "$installer"
  figures+=("Windows installer:      $(size_of "$installer")"
    "Windows installed size: $(size_of "$deployed") (and the uninstaller)"
    "Windows update download: $(size_of "$deployed/B2BClient.exe")")
fi

# Published only once both systems' packages are made and signed: a failure on the way leaves
# the web folder as it was.
B2B_BUILD_DIR="$build" bash scripts/publish-release.sh "$unpacked/usr/lib/velmora-ruv-b2b/B2BClient" \
  "$release" "$web" "$key" "$base_url"
if [ -n "$windows" ]; then
  # The same signed program file that the installer carries is the Windows update.
  B2B_BUILD_DIR="$build" bash scripts/publish-release.sh "$deployed/B2BClient.exe" "$release" "$web" "$key" "$base_url"
fi

echo
echo "Release $release packages:"
ls -l "$build/packages/"
echo
echo "Figures of release $release:"
printf '  %s\n' "${figures[@]}"
