#!/usr/bin/env bash
# Builds the demo installation of the client in DIR:
#
#   DIR/erp/velmora.db       the ERP stand-in with demo data (b2b-erp)
#   DIR/directory.db         the embedded directory database: b2b_connections with the row of
#                            'Velmora Ruv' (APP_VERSION: the built release)
#   DIR/program/             the program folder: B2BClient (and Update with its Update.ini
#                            when built), the installation settings with encrypted secrets
#                            (b2b-admin), and later Login.ini and the picture cache Temp
#   DIR/release/             the demo distributor's release machine: its signing key
#                            (update-sign.key) and www/, the folder its release server serves
#   DIR/start-client.sh      starts the client with DIR/program as working folder
#   DIR/start-tour.sh        (when b2b-demotour is built) walks the client's main screens as the
#                            demo dealer on a virtual display of its own and saves a screenshot
#                            of each in DIR/screenshots/; the dealer's password on standard input
#
# Usage: scripts/demo-setup.sh DIR [BUILD_DIR]   (BUILD_DIR also from B2B_BUILD_DIR; default build/)
# No morvant.ini is made: the client would take the ERP settings from DIR/morvant.ini.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 1 ]; then
  echo "Usage: $0 DIR [BUILD_DIR]" >&2
  exit 2
fi
demo="$1"
build="${2:-${B2B_BUILD_DIR:-$root/build}}"
mkdir -p "$demo"
demo="$(cd "$demo" && pwd)"
build="$(cd "$build" && pwd)"

erp_tool="$build/erp/b2b-erp"
admin="$build/client/shell/b2b-admin"
client="$build/client/shell/B2BClient"
updater="$build/bin/Update"
[ -x "$updater" ] || updater="$build/updater/Update"
signer="$build/bin/update-sign"
tour="$build/tools/demotour/b2b-demotour"
for program in "$erp_tool" "$admin" "$client"; do
  if [ ! -x "$program" ]; then
    echo "Not built: $program (build first: cmake --build $build)" >&2
    exit 1
  fi
done

mkdir -p "$demo/erp" "$demo/program"

# The ERP stand-in, with dates around today so that the statement has recent movements.
erp_output="$(QT_QPA_PLATFORM=offscreen "$erp_tool" create "$demo/erp/velmora.db" --base-date today)"
echo "$erp_output"
dealer_line="$(printf '%s\n' "$erp_output" | grep -F 'Bayi kodu:' | tail -n 1)"

# The embedded directory database. The stand-in needs no ERP password, so the row carries none.
rm -f "$demo/directory.db"
release="$(cat "$build/release.txt")"
{
  cat "$root/directory/b2b_connections.sql"
  echo ";"
  echo "INSERT INTO b2b_connections"
  echo "  (CUSTOMER, SERVER_IP, SQL_INSTANCE, SQL_PORT, SQL_DATA, SQL_USER, SQL_PASSWORD, APP_VERSION, UP_URL)"
  echo "  VALUES ('Velmora Ruv', '127.0.0.1', 'B2B', 1433, 'velmora', 'b2b', '', $release,"
  echo "          'http://127.0.0.1:8080/B2BClient');"
} | sqlite3 "$demo/directory.db"

# The program folder and the installation settings (passwords encrypted by b2b-admin).
install -m 755 "$client" "$demo/program/B2BClient"
if [ -x "$updater" ] && [ -x "$signer" ]; then
  install -m 755 "$updater" "$demo/program/Update"
  # Update.ini reaches a dealer's computer with the setup: the distributor's public key and the
  # release the setup installs (the built one). The demo distributor's key is made once and kept.
  mkdir -p "$demo/release/www"
  if [ ! -f "$demo/release/update-sign.key" ]; then
    "$signer" keygen "$demo/release/update-sign.key" >/dev/null
  fi
  "$signer" settings "$release" "$demo/release/update-sign.key" >"$demo/program/Update.ini"
fi
settings="$demo/program/installation.ini"
rm -f "$settings" "$demo/program/installation.key"
"$admin" --settings "$settings" directory --engine standin --database "$demo/directory.db" --no-password >/dev/null
printf 'demo-yedek-sifre\n' | "$admin" --settings "$settings" fallback \
  --data-source '127.0.0.1\B2B,1433' --database velmora --user b2b >/dev/null
"$admin" --settings "$settings" erp --engine standin --standin-folder "$demo/erp" >/dev/null
"$admin" --settings "$settings" supplier --web-page 'https://destek.velmoraruv.example/' >/dev/null

# A dealer's computer has Turkish regional settings (decimal comma in titles and amounts).
turkish_settings='case "${LANG:-C}" in C|C.*|POSIX) export LANG=tr_TR.UTF-8 ;; esac'

cat > "$demo/start-client.sh" <<SH
#!/usr/bin/env bash
# Starts the client on the demo; the program folder is the working folder (..\\morvant.ini is
# looked up in its parent, $demo, and must not exist there).
$turkish_settings
cd "$demo/program"
exec ./B2BClient "\$@"
SH
chmod 755 "$demo/start-client.sh"

rm -f "$demo/start-tour.sh"
if [ -x "$tour" ]; then
  dealer_code="$(printf '%s\n' "$dealer_line" | sed -n 's/^Bayi kodu: \([^ ]*\) .*/\1/p')"
  cat > "$demo/start-tour.sh" <<SH
#!/usr/bin/env bash
# Walks the client's main screens on the demo as the demo dealer $dealer_code, on a virtual screen
# of 1366x768 of its own, and saves a screenshot of each in $demo/screenshots/, printing
# their paths. The dealer's password is read from the first line of standard input.
$turkish_settings
rm -f "$demo/screenshots/"*.png
cd "$demo/program"
exec env QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" "$tour" \\
  --program "$demo/program" --screenshots "$demo/screenshots" --dealer "$dealer_code"
SH
  chmod 755 "$demo/start-tour.sh"
fi

if [ -e "$demo/morvant.ini" ]; then
  echo "Note: $demo/morvant.ini exists; the client takes the ERP settings from it." >&2
fi

echo
echo "Demo ready in $demo"
echo "Demo dealer: $dealer_line"
echo "Start the client: $demo/start-client.sh   (or: cd $demo/program && ./B2BClient)"
