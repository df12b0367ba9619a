#!/usr/bin/env bash
# The Windows build and its tests: the SDK (built once, then reused from its cache), the windows
# preset into build-windows/ (B2BClient.exe, Update.exe, b2b-admin.exe, b2b-erp.exe and the
# tests), and the tests under Wine on the offscreen platform. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
sdk=$(bash scripts/windows-sdk.sh | tail -n 1)
# CMake keeps the SDK's real folder: a build folder of another SDK is made anew.
if [ -f build-windows/CMakeCache.txt ] && ! grep -qF "$sdk" build-windows/CMakeCache.txt; then
  rm -rf build-windows
fi
b2b_configure windows
cmake --build --preset windows
ctest --preset windows "$@"
