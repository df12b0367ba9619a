#!/usr/bin/env bash
# Sets everything up and runs the whole test suite (every subsystem label).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
ctest --preset default "$@"
