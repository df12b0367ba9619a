#!/usr/bin/env bash
# Checks the dealers' packages the way a distributor's IT person and a dealer meet them, on
# Debian 12, as root (it installs packages and makes a throwaway dealer account):
#
#  1. makes a demo distributor (signing key, stand-in ERP, directory, installation settings) and
#     release N of this tree with scripts/make-release.sh; then release N+1 from a copy of the
#     tree whose project() carries the next number, published to a folder;
#  2. checks the menu entry (desktop-file-validate), the metainfo (appstreamcli validate) and the
#     .deb (lintian: no errors; its warnings are printed);
#  3. with --remove-build-packages (on a machine of its own only: CI, fresh-check) removes the
#     build's packages first, so that apt-get must bring the libraries the .deb depends on;
#  4. installs the .deb with apt-get install ./..., and, as an unprivileged dealer: starts the
#     installed client on a virtual display and finds its login window; announces N+1 served by
#     a web server on loopback; starts the client again, which hands over to the updater; the
#     updater replaces the dealer's copy and starts N+1, whose login window shows;
#  5. checks that the package's files are unchanged (dpkg --verify), removes the package and
#     checks that no client or updater is left running.
#
# Usage: scripts/package-check.sh [--remove-build-packages]
# Work folder: /var/tmp/velmora-b2b-check (made anew). Prints the package sizes at the end.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
remove_build_packages=0
[ "${1:-}" = --remove-build-packages ] && remove_build_packages=1
if [ "$(id -u)" != 0 ]; then
  echo "Run as root: the check installs the package and makes a dealer account." >&2
  exit 2
fi

work=/var/tmp/velmora-b2b-check
dealer=velmora-check-dealer
port=8765
display=:87
package=velmora-ruv-b2b
step() { printf '\n== %s\n' "$*"; }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cd "$root"
source scripts/packages.sh
b2b_install_packages "${b2b_packages[@]}" "${b2b_release_packages[@]}" "${b2b_package_check_packages[@]}"

cleanup() {
  set +e
  for pidfile in "$work"/*.pid; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
  done
  if id "$dealer" >/dev/null 2>&1; then
    # Whatever the dealer still runs ends with the account.
    for exe in /proc/[0-9]*/exe; do
      pid=${exe#/proc/}
      pid=${pid%/exe}
      [ "$(stat -c %U "/proc/$pid" 2>/dev/null)" = "$dealer" ] && kill -KILL "$pid" 2>/dev/null
    done
    sleep 1
    userdel -r "$dealer" 2>/dev/null
  fi
  dpkg -s "$package" >/dev/null 2>&1 && apt-get purge -y "$package" >/dev/null 2>&1
}
trap cleanup EXIT

# as_dealer COMMAND...: runs a command as the dealer, on the virtual display.
as_dealer() {
  runuser -u "$dealer" -- env -i HOME="/home/$dealer" USER="$dealer" LOGNAME="$dealer" \
    PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$display" LANG=C.UTF-8 "$@"
}
# wait_for SECONDS DESCRIPTION COMMAND...: polls until the command succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq "$seconds"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 1
  done
  fail "$what (waited $seconds s)"
}
window_named() { as_dealer xdotool search --onlyvisible --name "$1"; }
no_window_named() { ! window_named "$1"; }
login_title() { as_dealer xdotool getwindowname "$(window_named '^Velmora Ruv B2B v' | head -n 1)"; }
# Processes whose program file is below a folder, or the given file (the kernel marks a
# replaced file " (deleted)").
running_from() {
  local exe path found=1
  for exe in /proc/[0-9]*/exe; do
    path=$(readlink "$exe" 2>/dev/null) || continue
    case "${path% (deleted)}" in "$1"*)
      echo "${exe%/exe}" | cut -d/ -f3
      found=0
      ;;
    esac
  done
  return $found
}

step "Demo distributor and release N"
rm -rf "$work"
mkdir -p "$work"
chmod 755 "$work"
b2b_configure release >/dev/null
cmake --build build-release --target update-sign b2b-erp B2BClient b2b-admin
build-release/bin/update-sign keygen "$work/update-sign.key" >/dev/null
B2B_BUILD_DIR="$root/build-release" bash scripts/demo-setup.sh "$work/demo" >"$work/demo-setup.log"
mkdir "$work/settings"
mv "$work/demo/program/installation.ini" "$work/demo/program/installation.key" "$work/settings/"
release="$(cat build-release/release.txt)"
next="$(LC_ALL=C awk -v r="$release" 'BEGIN { printf "%.2f", r + 0.01 }')"
bash scripts/make-release.sh "$work/update-sign.key" "$work/www-$release" "http://127.0.0.1:$port" \
  "$work/settings"
deb="$(ls "$root"/build-release/packages/*.deb)"
cp "$root"/build-release/packages/* "$work/"

step "Release $next from a copy of the tree, published to $work/www"
mkdir "$work/next"
tar -C "$root" --exclude=./build --exclude='./build-*' --exclude=./demo --exclude=./.git -cf - . |
  tar -C "$work/next" -xf -
sed -i "s/^project(B2BClient VERSION $release /project(B2BClient VERSION $next /" "$work/next/CMakeLists.txt"
grep -q "^project(B2BClient VERSION $next " "$work/next/CMakeLists.txt" || fail "release number not raised"
bash "$work/next/scripts/make-release.sh" "$work/update-sign.key" "$work/www" "http://127.0.0.1:$port"

step "Menu entry, metainfo and lintian"
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
desktop-file-validate "$work/unpacked/usr/share/applications/"*.desktop
appstreamcli validate --no-net "$work/unpacked/usr/share/metainfo/"*.metainfo.xml
lintian --fail-on error "$deb" | tee "$work/lintian.txt"
echo "lintian: no errors ($(grep -c '^W:' "$work/lintian.txt" || true) warnings above)"

if [ $remove_build_packages = 1 ]; then
  step "Removing the build's packages"
  apt-get purge -y qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc \
    qt6-translations-l10n tdsodbc odbc-mariadb libmariadb-dev unixodbc-dev libsodium-dev libgl-dev \
    libsqlite3-dev libxlsxwriter-dev >/dev/null
  apt-get autoremove --purge -y >/dev/null
  for gone in libqt6widgets6 libxlsxwriter4; do
    if dpkg -s "$gone" >/dev/null 2>&1; then fail "$gone is still installed"; fi
  done
fi

step "Installing $(basename "$deb") with apt-get"
apt-get install -y "$deb"
for needed in libqt6widgets6 libmariadb3 tdsodbc libsodium23 libxlsxwriter4; do
  dpkg -s "$needed" >/dev/null 2>&1 || fail "$needed was not installed with the package"
done
dpkg-query -W -f='Installed-Size: ${Installed-Size} KiB\n' "$package"

step "Release $release as the dealer $dealer"
useradd -m -s /bin/bash "$dealer"
# A chroot made in a private temporary folder has a root only root can enter; a dealer must
# reach the system's files.
[ "$(stat -c %a /)" = 755 ] || chmod 755 /
# The demo's data are the dealer's; the stand-in ERP writes to them.
chown -R "$dealer" "$work/demo"
as_dealer Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
echo $! >"$work/xvfb.pid"
wait_for 20 "the virtual display" as_dealer xdotool getdisplaygeometry
as_dealer velmora-ruv-b2b >"$work/client-1.log" 2>&1 &
wait_for 60 "the login window of release $release" window_named '^Velmora Ruv B2B v'
own="/home/$dealer/.local/share/velmora-ruv-b2b/program"
grep -qx "Installed=$release" "$own/Update.ini" || fail "the dealer's copy is not release $release"
cmp -s /usr/lib/velmora-ruv-b2b/B2BClient "$own/B2BClient" || fail "the dealer's copy differs"
echo "Login window shown: $(login_title)"
for pid in $(running_from "$own/B2BClient"); do kill "$pid"; done
wait_for 20 "the end of the first client" no_window_named '^Velmora Ruv B2B v'

step "Release $next announced, served on loopback"
as_dealer python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" >"$work/http.log" 2>&1 &
echo $! >"$work/http.pid"
wait_for 20 "the web server" python3 -c "import urllib.request as u; u.urlopen('http://127.0.0.1:$port/B2BClient.manifest')"
as_dealer sqlite3 "$work/demo/directory.db" "UPDATE b2b_connections SET APP_VERSION = $next,
  UP_URL = 'http://127.0.0.1:$port/B2BClient' WHERE CUSTOMER = 'Velmora Ruv'"
as_dealer velmora-ruv-b2b >"$work/client-2.log" 2>&1 &
wait_for 60 "the updater's window" window_named 'B2B Güncellemesi'
echo "The client handed release $next to the updater."
wait_for 120 "release $next in the dealer's copy" grep -qx "Installed=$next" "$own/Update.ini"
cmp -s "$work/www/B2BClient" "$own/B2BClient" || fail "the dealer's copy is not the published file"
wait_for 60 "the login window of release $next" window_named '^Velmora Ruv B2B v'
running_from "$own/B2BClient" >/dev/null || fail "release $next is not running"
if window_named 'B2B Güncellemesi'; then fail "the updater is still open"; fi
echo "Release $next runs from the dealer's copy: $(login_title)"
[ -z "$(dpkg --verify "$package")" ] || fail "the package's files were changed: $(dpkg --verify "$package")"
echo "The package's files are as installed (dpkg --verify)."

step "Removing the package"
apt-get remove -y "$package" >/dev/null
sleep 2
if running_from "/home/$dealer/.local/share/velmora-ruv-b2b/" || running_from /usr/lib/velmora-ruv-b2b/; then
  fail "a client or updater still runs after the removal"
fi
echo "Nothing of the package runs after its removal."

step "Sizes"
for file in "$work"/*.deb "$work"/*.ddeb "$work"/*.tar.gz; do
  printf '%8d KiB  %s\n' "$(( $(stat -c %s "$file") / 1024 ))" "$(basename "$file")"
done
printf 'Installed size: %s KiB\n' "$(dpkg-deb -f "$deb" Installed-Size)"
echo
echo "Package check passed."
