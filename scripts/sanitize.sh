#!/usr/bin/env bash
# Builds everything with AddressSanitizer (leak checking on) and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite there; any finding fails the run. Arguments go to
# ctest (for example `-L data`). On two free cores the first build takes about ten minutes;
# ccache keeps later builds short.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
b2b_install_packages "${b2b_packages[@]}"

# -O1 with line tables only (the asan preset), as the sanitizers' guides advise: readable stacks,
# and a build far quicker than an optimised one.
b2b_configure asan
cmake --build --preset asan

# The preset stops at the first finding with the stack that led to it (ASAN_OPTIONS, with the
# suppressions of system libraries' findings); a test program ending that way fails.
ctest --preset asan "$@"
