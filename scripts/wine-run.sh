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
# On drive Z:, as the programs see the build machine's files.
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-Z:/usr/share/fonts/truetype/dejavu}
while IFS='=' read -r name _; do
  export "WINE$name=${!name}"
done < <(env | grep -E '^QT_[A-Z_]*=' || true)

mkdir -p "$WINEPREFIX"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.b2b-ready" ]; then
    wineboot -i >/dev/null 2>&1 9>&- || true
    wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1 9>&-
    wineserver -w
    touch "$WINEPREFIX/.b2b-ready"
  fi
  # A wineserver that outlives the programs by half a minute, started here with no tie to the
  # caller's output nor to the lock; under the lock, so that no parallel test starts its own.
  wineserver -p30 </dev/null >/dev/null 2>&1 9>&- || true
) 9>"$WINEPREFIX/.lock"
# The program's output goes through a file: Wine's own services, which a program may start
# (WMI, the desktop), take over its standard handles and would hold a pipe of the caller's open
# long after the program ended.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
# ctest does not reliably end a Wine program on its own time-out: one that hangs is ended after
# B2B_WINE_TIMEOUT seconds and fails, rather than holding the run.
timeout --kill-after=10 "${B2B_WINE_TIMEOUT:-300}" wine "$@" >"$output" 2>&1 || status=$?
cat "$output"
exit "$status"
