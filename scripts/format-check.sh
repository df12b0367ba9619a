#!/usr/bin/env bash
# Checks that every tracked C++ file is in the style of the root .clang-format; lists the files
# that are not (`clang-format -i FILE` formats one).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
b2b_install_packages git clang-format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
