#!/usr/bin/env bash
# Sets everything up, builds the demo (stand-in ERP, directory, installation settings) in demo/
# and starts the client on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
B2B_BUILD_DIR="$PWD/build" bash scripts/demo-setup.sh "$PWD/demo"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<'MSG'

No display was found, so the client window cannot be shown here.
The demo is ready in demo/. To run the client on a virtual display:

    xvfb-run -a -s "-screen 0 1366x768x24" bash scripts/demo.sh

(or start it from a desktop session with the same command without xvfb-run).
MSG
  exit 1
fi
exec bash demo/start-client.sh
