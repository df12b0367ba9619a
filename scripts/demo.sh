#!/usr/bin/env bash
# Sets everything up, builds the demo (stand-in ERP, directory, installation settings) in demo/
# and starts the client on it. Without a display it walks the client's main screens as the demo
# dealer on a virtual display instead, and saves a screenshot of each in demo/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
# The demo needs its programs, not the tests and benchmarks.
bash scripts/setup.sh B2BClient b2b-erp b2b-admin Update update-sign b2b-demotour
if ! setup_output="$(B2B_BUILD_DIR="$PWD/build" bash scripts/demo-setup.sh "$PWD/demo")"; then
  printf '%s\n' "$setup_output"
  exit 1
fi
printf '%s\n' "$setup_output"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec bash demo/start-client.sh
fi

if [ ! -x demo/start-tour.sh ]; then
  echo "No display was found, and the demo tour (b2b-demotour) is not built." >&2
  exit 1
fi
echo
echo "No display was found: the demo dealer walks the main screens on a virtual display."
# The demo dealer types the password the stand-in was made with; it goes to the tour on its
# standard input, never on a command line.
password="$(printf '%s\n' "$setup_output" | sed -n 's/^Demo dealer: Bayi kodu: .* Şifre: //p')"
printf '%s\n' "$password" | bash demo/start-tour.sh
