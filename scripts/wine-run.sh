#!/usr/bin/env bash
# Runs a Windows program of the build under Wine: ctest's emulator in the windows preset, and by
# hand (bash scripts/wine-run.sh build-windows-sdk build-windows/bin/b2b-admin.exe --help).
#
#   wine-run.sh <sdk folder> <program.exe> [arguments...]
#
# The Wine prefix (WINEPREFIX, by default wine/ in the build folder) is made on first use and set
# to report Windows 10. Wine hands a Windows program no QT_* variable of the caller: each one is
# passed under its WINE-prefixed name, which Wine maps back.
set -euo pipefail
sdk=$(cd "$1" && pwd)
shift
build_dir=${B2B_BUILD_DIR:-$PWD}
export WINEPREFIX=${WINEPREFIX:-${build_dir#Z:}/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs in a fresh prefix, no menu entries on the host.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPATH="$(windows_path "$sdk/qt/bin");$(windows_path "$sdk/deps/bin")"
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-/usr/share/fonts/truetype/dejavu}
while IFS='=' read -r name _; do
  export "WINE$name=${!name}"
done < <(env | grep -E '^QT_[A-Z_]*=' || true)

if [ ! -f "$WINEPREFIX/.b2b-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.b2b-ready" ]; then
      wineboot -i >/dev/null 2>&1 || true
      wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
      wineserver -w
      touch "$WINEPREFIX/.b2b-ready"
    fi
  ) 9>"$WINEPREFIX/.lock"
fi
# A wineserver that outlives the tests by half a minute, started with no tie to the caller's
# output: one started by the first test would hold ctest's pipe open and stall it.
wineserver -p30 </dev/null >/dev/null 2>&1 || true
exec wine "$@"
