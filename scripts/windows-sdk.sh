#!/usr/bin/env bash
# Builds the Windows SDK: Qt and every library the client links, cross-built with Debian's
# MinGW-w64 from Debian's source packages of the very versions the Linux build uses, so that the
# two systems run the same code. The result goes into a cache folder named after what it was
# built from (the source packages, the compiler and this script) and is reused while that name
# holds; build-windows-sdk in the source folder points at it for the windows preset.
#
#   bash scripts/windows-sdk.sh          builds it (once) and prints its folder
#
# B2B_WINDOWS_SDK_CACHE (default ~/.cache/b2b-windows-sdk) is where the SDKs are kept;
# B2B_SDK_JOBS (default 8) how many compilers run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
source_root=$PWD
. scripts/packages.sh
b2b_install_packages "${b2b_windows_packages[@]}"

cache_root=${B2B_WINDOWS_SDK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/b2b-windows-sdk}
jobs=${B2B_SDK_JOBS:-8}
triplet=x86_64-w64-mingw32
toolchain=$source_root/cmake/windows-mingw.cmake

# The source packages behind the host's own -dev packages: the Linux build's versions.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
sources=("$(source_of qt6-base-dev)" "$(source_of libsqlite3-dev)" "$(source_of libsodium-dev)"
         "$(source_of libxlsxwriter-dev)" "$(source_of libmariadb-dev)")
compiler=$(source_of g++-mingw-w64-x86-64-posix)
zlib=$(source_of libz-mingw-w64-dev)
recipe=$(cat "$0" "$toolchain" | sha256sum | cut -c1-12)
name=$(printf '%s_' "${sources[@]}" "$compiler" "$zlib" | tr '=:' '-.')$recipe
sdk=$cache_root/$name

if [ -f "$sdk/.complete" ]; then
  ln -sfn "$sdk" build-windows-sdk
  echo "$sdk"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/b2b-windows-sdk.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$sdk"
mkdir -p "$sdk/deps/bin" "$sdk/deps/include" "$sdk/deps/lib" "$sdk/logs"
deps=$sdk/deps
start=$(date +%s)
stage() { echo "== $(($(date +%s) - start)) s: $*"; }

# A private apt configuration whose deb-src entries copy the URIs and suites of the system's own
# deb entries, read at run time: the system's configuration is left as it is.
stage "fetching ${sources[*]}"
apt_dir=$work/apt
mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,parts}
python3 - "$apt_dir/sources.list" <<'PY'
import glob, os, sys
entries = []
for path in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    for stanza in open(path).read().split('\n\n'):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith('#') or ':' not in line:
                continue
            key, value = line.split(':', 1)
            fields[key.strip().lower()] = value.split()
        if 'deb' not in fields.get('types', []) or fields.get('enabled', ['yes']) != ['yes']:
            continue
        signed = ' '.join(fields.get('signed-by', []))
        options = f'[signed-by={signed}] ' if signed else ''
        for uri in fields.get('uris', []):
            for suite in fields.get('suites', []):
                entries.append(f"deb-src {options}{uri} {suite} {' '.join(fields.get('components', []))}")
for path in ['/etc/apt/sources.list'] + sorted(glob.glob('/etc/apt/sources.list.d/*.list')):
    if not os.path.exists(path):
        continue
    for line in open(path):
        words = line.split('#', 1)[0].split()
        if len(words) >= 3 and words[0] == 'deb':
            entries.append('deb-src ' + ' '.join(words[1:]))
open(sys.argv[1], 'w').write('\n'.join(entries) + '\n')
PY
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "APT::Sandbox::User=root")
apt-get "${apt_options[@]}" -q update >/dev/null
mkdir -p "$work/src"
(cd "$work/src" && apt-get "${apt_options[@]}" -q source "${sources[@]}" >/dev/null)
src_dir() { find "$work/src" -maxdepth 1 -type d -name "$1-*" | head -n1; }

# MinGW's run-time libraries and zlib travel with every program.
cp /usr/lib/gcc/$triplet/*-posix/libstdc++-6.dll /usr/lib/gcc/$triplet/*-posix/libgcc_s_seh-1.dll \
   /usr/$triplet/lib/libwinpthread-1.dll /usr/$triplet/lib/zlib1.dll "$deps/bin/"

# SQLite: its autoconf build does not cross-compile, so the amalgamation is made on the host and
# compiled with MinGW, with Debian's own compile options.
stage "SQLite"
sqlite=$(src_dir sqlite3)
mkdir -p "$work/sqlite" && (cd "$work/sqlite" && "$sqlite/configure" -q >/dev/null && make -s sqlite3.c)
# Debian's compile options for its libsqlite3 (debian/rules).
sqlite_flags=(-DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS3
  -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
  -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB
  -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_LOAD_EXTENSION
  -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1
  -DSQLITE_ENABLE_FTS3_TOKENIZER=1 -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25
  -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB
  -DSQLITE_MAX_VARIABLE_NUMBER=250000)
$triplet-gcc-posix -O2 -fno-strict-aliasing "${sqlite_flags[@]}" -shared "$work/sqlite/sqlite3.c" \
  -o "$deps/bin/libsqlite3-0.dll" -Wl,--out-implib,"$deps/lib/libsqlite3.dll.a"
cp "$work/sqlite/sqlite3.h" "$sqlite/src/sqlite3ext.h" "$deps/include/"

# The build finds every library through pkg-config, as on Linux: SQLite's and the driver
# manager's (Windows' odbc32) are written here, the others install their own.
mkdir -p "$deps/lib/pkgconfig"
cat >"$deps/lib/pkgconfig/sqlite3.pc" <<PC
Name: SQLite
Description: SQLite from Debian's sqlite3 source
Version: $(cat "$sqlite/VERSION")
Cflags: -I$deps/include
Libs: -L$deps/lib -lsqlite3
PC
cat >"$deps/lib/pkgconfig/odbc.pc" <<PC
Name: odbc
Description: Windows' ODBC driver manager
Version: 3.80
Libs: -lodbc32
PC

stage "libsodium"
sodium=$(src_dir libsodium)
(cd "$sodium" && autoreconf -fi >/dev/null 2>&1 &&
  ./configure -q --host=$triplet CC=$triplet-gcc-posix --prefix="$deps" --disable-static >/dev/null &&
  make -s -j"$jobs" >/dev/null 2>&1 && make -s install >/dev/null)

stage "libxlsxwriter"
xlsx=$(src_dir libxlsxwriter)
cmake -S "$xlsx" -B "$work/xlsx" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=ON -DUSE_SYSTEM_MINIZIP=OFF >/dev/null
cmake --build "$work/xlsx" -j"$jobs" >/dev/null
cmake --install "$work/xlsx" >/dev/null

# MariaDB Connector/C, the MySQL client library the directory driver loads on first use: only
# the source package's libmariadb/ is built, as one DLL with Schannel (Windows' own TLS: no
# OpenSSL to ship) and Debian's MinGW zlib. The authentication plugins MySQL and MariaDB servers
# ask for by default (mysql_native_password, MySQL 8's caching_sha2_password) are built into the
# DLL, so no plugin folder is shipped; every other plugin that can be left out is (the dialog,
# clear-text and old-password logins, GSSAPI, ed25519, sha256, remote files). Named pipes and
# shared memory cannot be: they serve only connections that ask for them, which the client never
# does.
# - _WIN32_WINNT is given as MariaDB's own Windows build gives it: only then does the certificate
#   check (libmariadb/secure/schannel_certs.c) lay out its chain engine settings for Windows 7,
#   the layout with the store of the installation's own authority that Windows and Wine both
#   take; MinGW's default adds a Windows 8 field that Wine refuses.
# - One patch: the non-blocking API the directory driver uses sends and reads a TLS session's
#   bytes past Schannel once the handshake is done (only the OpenSSL and GnuTLS backends have
#   non-blocking TLS calls), so every encrypted session broke at the login packet. With it those
#   bytes go through Schannel, and the socket waits Schannel's reads and writes make are handed
#   back to the caller like every other wait of that API, instead of blocking inside the library.
stage "MariaDB Connector/C"
mariadb=$(src_dir mariadb)
(cd "$mariadb/libmariadb" && patch -s -p1) <<'PATCH'
--- a/libmariadb/ma_pvio.c
+++ b/libmariadb/ma_pvio.c
@@ -226,6 +226,8 @@
     r=
 #if defined(HAVE_TLS) && !defined(HAVE_SCHANNEL)
       (pvio->ctls) ? ma_tls_read_async(pvio, buffer, length) :
+#elif defined(HAVE_SCHANNEL)
+      (pvio->ctls) ? ma_pvio_tls_read(pvio->ctls, buffer, length) :
 #endif
                     (ssize_t)ma_pvio_read_async(pvio, buffer, length);
     goto end;
@@ -354,6 +356,8 @@
     r=
 #if defined(HAVE_TLS) && !defined(HAVE_SCHANNEL)
        (pvio->ctls) ? ma_tls_write_async(pvio, buffer, length) :
+#elif defined(HAVE_SCHANNEL)
+       (pvio->ctls) ? ma_pvio_tls_write(pvio->ctls, buffer, length) :
 #endif
                       ma_pvio_write_async(pvio, buffer, length);
     goto end;
--- a/plugins/pvio/pvio_socket.c
+++ b/plugins/pvio/pvio_socket.c
@@ -316,7 +316,7 @@
       ) || timeout == 0)
       return r;
 
-    if (pvio_socket_wait_io_or_timeout(pvio, TRUE, timeout) < 1)
+    if (ma_pvio_wait_io_or_timeout(pvio, TRUE, timeout) < 1)
       return -1;
   }
   return r;
@@ -489,7 +489,7 @@
 #endif
        )|| timeout == 0)
       return r;
-    if (pvio_socket_wait_io_or_timeout(pvio, FALSE, timeout) < 1)
+    if (ma_pvio_wait_io_or_timeout(pvio, FALSE, timeout) < 1)
       return -1;
   }
   return r;
PATCH
cmake -S "$mariadb/libmariadb" -B "$work/mariadb" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/mariadb-install" -DCMAKE_C_FLAGS=-D_WIN32_WINNT=0x0A00 \
  -DWITH_SSL=SCHANNEL -DWITH_EXTERNAL_ZLIB=ON -DWITH_CURL=OFF -DWITH_UNIT_TESTS=OFF \
  -DCLIENT_PLUGIN_CACHING_SHA2_PASSWORD=STATIC -DCLIENT_PLUGIN_PVIO_SHMEM=STATIC \
  -DCLIENT_PLUGIN_DIALOG=OFF -DCLIENT_PLUGIN_MYSQL_CLEAR_PASSWORD=OFF -DCLIENT_PLUGIN_MYSQL_OLD_PASSWORD=OFF \
  -DCLIENT_PLUGIN_AUTH_GSSAPI_CLIENT=OFF -DCLIENT_PLUGIN_CLIENT_ED25519=OFF \
  -DCLIENT_PLUGIN_SHA256_PASSWORD=OFF >"$sdk/logs/mariadb-configure.log" 2>&1 ||
  { tail -50 "$sdk/logs/mariadb-configure.log"; exit 1; }
cmake --build "$work/mariadb" -j"$jobs" >"$sdk/logs/mariadb-build.log" 2>&1 ||
  { tail -50 "$sdk/logs/mariadb-build.log"; exit 1; }
cmake --install "$work/mariadb" --strip >/dev/null
cp "$work/mariadb-install/lib/mariadb/libmariadb.dll" "$deps/bin/"
cp "$work/mariadb-install/lib/mariadb/liblibmariadb.dll.a" "$deps/lib/libmariadb.dll.a"
cp -r "$work/mariadb-install/include/mariadb" "$deps/include/"
cat >"$deps/lib/pkgconfig/libmariadb.pc" <<PC
Name: libmariadb
Description: MariaDB Connector/C from Debian's mariadb source, with Schannel
Version: $(sed -n 's/^#define MARIADB_PACKAGE_VERSION "\(.*\)"/\1/p' "$deps/include/mariadb/mariadb_version.h")
Cflags: -I$deps/include/mariadb
Libs: -L$deps/lib -lmariadb
PC

# Qt: the modules and plugins the programs use, no OpenGL (the screens draw with the raster
# engine), no ICU (Turkish case and order are the client's own), the tablet headers from Wine's.
# Regular expressions without PCRE2's JIT: a thread that ran a JIT-compiled pattern keeps a
# C++ thread-local for its JIT stack, and this MinGW-w64 (GCC 12, emulated thread-locals) frees
# a thread's thread-local storage before the destructors of its thread-locals run, so every
# worker thread that matched a pattern wrote through freed memory at its end: a crash, or a hang
# at the program's exit. Without the JIT Qt never touches that thread-local; PCRE2's interpreter
# matches the same patterns, and the client's are short.
stage "Qt"
qt=$(src_dir qt6-base)
{
  echo "/* Wine's tablet header, with the Wine macros it uses and the calling convention's name"
  echo "   that the tablet kit's own header gives, spelt for Unicode builds. */"
  echo "#define DECL_WINELIB_TYPE_AW(type) typedef type##W type;"
  echo "#define WINELIB_NAME_AW(name) name##W"
  echo "#define API WINAPI"
  cat /usr/include/wine/wine/windows/wintab.h
} >"$deps/include/wintab.h"
cp /usr/include/wine/wine/windows/pktdef.h "$deps/include/"
cmake -S "$qt" -B "$work/qt" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DB2B_WINDOWS_SDK="$sdk" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdk/qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DINPUT_opengl=no -DFEATURE_androiddeployqt=OFF -DFEATURE_dbus=OFF -DFEATURE_icu=OFF \
  -DFEATURE_openssl=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_sqlite=ON \
  -DFEATURE_sql_sqlite=ON -DFEATURE_sql_odbc=ON -DFEATURE_sql_mysql=OFF -DFEATURE_sql_psql=OFF \
  -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF \
  -DFEATURE_direct2d=ON -DFEATURE_directwrite3=ON -DFEATURE_style_windowsvista=ON \
  -DSQLite3_INCLUDE_DIR="$deps/include" -DSQLite3_LIBRARY="$deps/lib/libsqlite3.dll.a" \
  -DCMAKE_C_FLAGS="-I$deps/include -DPCRE2_DISABLE_JIT" -DCMAKE_CXX_FLAGS="-I$deps/include" \
  >"$sdk/logs/qt-configure.log" 2>&1 ||
  { tail -50 "$sdk/logs/qt-configure.log"; exit 1; }
stage "Qt configured"
cmake --build "$work/qt" -j"$jobs" >"$sdk/logs/qt-build.log" 2>&1 || { tail -50 "$sdk/logs/qt-build.log"; exit 1; }
cmake --install "$work/qt" >/dev/null
# The Turkish texts of Qt's own dialogs: .qm files are the same on every system.
mkdir -p "$sdk/qt/translations"
cp /usr/share/qt6/translations/qt*_tr.qm "$sdk/qt/translations/"

stage "done: $(du -sh "$sdk" | cut -f1)"
printf '%s\n' "${sources[@]}" "$compiler" "$zlib" >"$sdk/.complete"
ln -sfn "$sdk" build-windows-sdk
echo "$sdk"
