#!/usr/bin/env bash
# Builds everything with AddressSanitizer (leak checking on) and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite there; any finding fails the run. Arguments go to
# ctest (for example `-L data`). On two free cores the first build takes about ten minutes;
# ccache keeps later builds short.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
b2b_install_packages "${b2b_packages[@]}"

# -O1 with line tables only, as the sanitizers' guides advise: readable stacks, and a build far
# quicker than an optimised one.
b2b_configure build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DB2B_SANITIZE=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
cmake --build build-asan -j"$(nproc)"

# Stop at the first finding with the stack that led to it; a test program ending that way fails.
export ASAN_OPTIONS=suppressions=$PWD/scripts/asan.supp:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-asan --output-on-failure -j2 "$@"
