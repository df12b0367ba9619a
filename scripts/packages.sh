# Sourced by the set-up scripts: the Debian 12 packages the build and the tests need, the
# installer that adds only the missing ones (safe to run again), and the build folders' set-up.

# Building the client, the updater, b2b-admin and the release tools.
b2b_build_packages=(
  cmake g++ ninja-build lld pkg-config git ccache
  qt6-base-dev libgl-dev libqt6sql6-sqlite libqt6sql6-odbc qt6-translations-l10n
  libmariadb-dev unixodbc-dev zlib1g-dev libxlsxwriter-dev libsqlite3-dev libsodium-dev
)

# Running the tests and the demo: the ODBC drivers and the directory server they talk to, the
# independent readers of the reports and writer of the workbook readers' files, the T-SQL
# reader, the certificates of the TLS tests, the virtual display and its tools.
b2b_test_packages=(
  tdsodbc odbc-mariadb mariadb-server mariadb-client python3-sqlglot
  sqlite3 poppler-utils python3 python3-xlrd python3-xlwt python3-openpyxl openssl
  xvfb xauth x11-xserver-utils xdotool fonts-liberation2 fonts-dejavu-core
)

b2b_packages=("${b2b_build_packages[@]}" "${b2b_test_packages[@]}")

# The Windows build (scripts/windows-sdk.sh, the windows preset): Debian's MinGW-w64, the tools
# that build Qt and the libraries from Debian's sources, and Wine with an X server to run them.
b2b_windows_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
  dpkg-dev tcl autoconf automake libtool python3 cmake ninja-build qt6-base-dev-tools
  qt6-base-dev libsqlite3-dev libsodium-dev libxlsxwriter-dev libmariadb-dev qt6-translations-l10n
  wine64 libwine-dev xvfb xauth fonts-dejavu-core sqlite3 openssl osslsigncode
)

# The Windows installer and its signatures (scripts/windows-installer.sh, windows-sign.sh), and
# what their test needs beside the Windows build's packages (scripts/windows-installer-test.sh).
b2b_windows_installer_packages=(nsis osslsigncode)
b2b_windows_installer_test_packages=(openssl xdotool xclip netpbm softhsm2 opensc libengine-pkcs11-openssl)

# Making the dealers' packages (scripts/make-release.sh): dpkg-shlibdeps finds the libraries the
# programs link; cpack tells programs from other files with file.
b2b_release_packages=(dpkg-dev file)

# Checking them (scripts/package-check.sh): the menu entry, the AppStream metainfo and the .deb.
b2b_package_check_packages=(desktop-file-utils appstream lintian)

# b2b_install_packages <package...>: apt-get installs those not installed yet.
b2b_install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# b2b_configure <preset> <cmake option...>: sets up the build folder of a preset of
# CMakePresets.json (default: build/, release: build-release/, asan: build-asan/, fuzz:
# build-fuzz/) with Ninja, which schedules the whole build as one graph. A folder set up earlier
# with another generator is made anew, since CMake cannot switch the generator of a folder.
# B2B_WERROR=ON in the environment (CI sets it) makes every compiler warning an error.
b2b_configure() {
  local preset=$1 folder=build
  shift
  [ "$preset" = default ] || folder=build-$preset
  if [ -f "$folder/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$folder/CMakeCache.txt"; then
    echo "$folder was set up with another generator; making it anew with Ninja."
    rm -rf "$folder"
  fi
  cmake --preset "$preset" ${B2B_WERROR:+-DB2B_WERROR="$B2B_WERROR"} "$@"
}
