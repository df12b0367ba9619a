#!/usr/bin/env bash
# Gathers what the installed Windows client needs into one folder, the tree the installer
# carries (scripts/windows-installer.sh) and a dealer's program folder holds:
#
#   B2BClient.exe, Update.exe, b2b-admin.exe    the programs, stripped
#   *.dll                                       every DLL they import, found by walking the
#                                               imports (objdump -p) through the SDK's and
#                                               MinGW's DLLs, and the libraries the client
#                                               loads on first use (libxlsxwriter, libmariadb)
#   plugins/                                    Qt's plugins the programs use: the Windows
#                                               platform, the Vista style, the SQL drivers, the
#                                               picture formats, the TLS back-ends
#   translations/qt_tr.qm and its catalogues    Qt's own texts in Turkish (dialog buttons)
#   qt.conf                                     tells Qt where those are, beside the programs
#   velmora-ruv-b2b.ico                         the icon of the menu entry and installed programs
#   Update.ini                                  the distributor's public key and the release
#   installation.ini, installation.key          the installation settings (directory-ca.pem too
#                                               when b2b-admin copied one)
#
# Usage: scripts/windows-deploy.sh BUILD_DIR DESTINATION [UPDATE_INI] [INSTALLATION_DIR]
#   BUILD_DIR         a build of the windows preset (build-windows, build-windows-release)
#   DESTINATION       the folder to fill; made anew
#   UPDATE_INI        Update.ini as update-sign settings prints it
#   INSTALLATION_DIR  a folder with installation.ini and installation.key (b2b-admin)
# The SDK is the build's own (B2B_WINDOWS_SDK in its CMakeCache.txt).
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  sed -n '2,27p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "$1")"
dest="$(realpath -m "$2")"
update_ini="${3:-}"
settings="${4:-}"
sdk="$(sed -n 's/^B2B_WINDOWS_SDK:[A-Z]*=//p' "$build/CMakeCache.txt")"
sdk="$(realpath "$sdk")"
triplet=x86_64-w64-mingw32

programs=("$build/client/shell/B2BClient.exe" "$build/bin/Update.exe" "$build/client/shell/b2b-admin.exe")
for program in "${programs[@]}"; do
  [ -f "$program" ] || { echo "Not built: $program" >&2; exit 1; }
done
if [ -n "$settings" ] && { [ ! -f "$settings/installation.ini" ] || [ ! -f "$settings/installation.key" ]; }; then
  echo "Missing installation.ini or installation.key in $settings" >&2
  exit 1
fi

# Where an imported DLL may come from; whatever none of them holds is the system's own.
dll_folders=("$sdk/qt/bin" "$sdk/deps/bin"
  "$(dirname "$($triplet-g++-posix -print-file-name=libstdc++-6.dll)")"
  /usr/$triplet/lib)
find_dll() {
  local folder match
  for folder in "${dll_folders[@]}"; do
    match=$(find "$folder" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
    [ -n "$match" ] && { printf '%s\n' "$match"; return 0; }
  done
  return 1
}
# A DLL that is ours or MinGW's by its name must be found: a system DLL never has these names.
ours() { [[ "${1,,}" =~ ^(qt6|lib|zlib) ]]; }

rm -rf "$dest"
mkdir -p "$dest"
declare -A deployed=()
# deploy_imports FILE: copies the DLLs FILE imports, and theirs, beside the programs.
deploy_imports() {
  local name found
  while read -r name; do
    [ -n "${deployed[${name,,}]:-}" ] && continue
    if ! found=$(find_dll "$name"); then
      if ours "$name"; then
        echo "Not found in the SDK nor MinGW: $name (imported by $(basename "$1"))" >&2
        exit 1
      fi
      continue
    fi
    deployed[${name,,}]=1
    install -m 755 "$found" "$dest/$(basename "$found")"
    deploy_imports "$found"
  done < <($triplet-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr -d '\r')
}

for program in "${programs[@]}"; do
  install -m 755 "$program" "$dest/"
  deploy_imports "$program"
done
# Loaded by name on first use (DelayedLibrary), so no import names them: the .xlsx writer and,
# once the SDK carries it, the directory's client library.
for pattern in 'libxlsxwriter*.dll' 'libmariadb*.dll'; do
  while read -r found; do
    [ -n "$found" ] || continue
    deployed[$(basename "${found,,}")]=1
    install -m 755 "$found" "$dest/"
    deploy_imports "$found"
  done < <(find "$sdk/deps/bin" -maxdepth 1 -iname "$pattern")
done

# Qt's plugins. Printing needs none: Qt 6 has the Windows print support inside
# Qt6PrintSupport.dll.
for kind in platforms/qwindows styles/qwindowsvistastyle sqldrivers/* imageformats/* tls/*; do
  for plugin in "$sdk/qt/plugins/"$kind.dll; do
    [ -f "$plugin" ] || { echo "Missing Qt plugin in the SDK: $kind" >&2; exit 1; }
    mkdir -p "$dest/plugins/$(dirname "$kind")"
    install -m 755 "$plugin" "$dest/plugins/$(dirname "$kind")/"
    deploy_imports "$plugin"
  done
done

# qt_tr.qm only names the catalogues it is made of (UTF-16 names), and Qt loads it only when
# every one of them is there.
mkdir -p "$dest/translations"
for catalogue in qt_tr $(strings -e b "$sdk/qt/translations/qt_tr.qm"); do
  install -m 644 "$sdk/qt/translations/$catalogue.qm" "$dest/translations/"
done
printf '[Paths]\r\nPrefix=.\r\nPlugins=plugins\r\nTranslations=translations\r\n' >"$dest/qt.conf"
install -m 644 "$root/packaging/windows/velmora-ruv-b2b.ico" "$dest/"

# Debug information stays in the build folder: the shipped files are as small as they can be.
find "$dest" -iname '*.exe' -o -iname '*.dll' | while read -r binary; do
  $triplet-strip --strip-unneeded "$binary"
done

if [ -n "$update_ini" ]; then
  install -m 644 "$update_ini" "$dest/Update.ini"
fi
if [ -n "$settings" ]; then
  install -m 644 "$settings/installation.ini" "$settings/installation.key" "$dest/"
  [ -f "$settings/directory-ca.pem" ] && install -m 644 "$settings/directory-ca.pem" "$dest/"
fi
echo "$dest"
