#!/usr/bin/env bash
# The demo on the Windows build: the stand-in made by b2b-erp.exe, the installation written by
# b2b-admin.exe, and the demo tour (b2b-demotour.exe) walking the client's main screens under
# Wine with the Windows platform on a virtual X display; a screenshot of each screen goes to
# demo-windows/screenshots/. Needs the windows preset built (scripts/windows-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# All of it on one virtual display: Wine's desktop, started with the first program, keeps the
# display it was started with.
if [ -z "${B2B_WINDOWS_DEMO_DISPLAY:-}" ]; then
  exec env B2B_WINDOWS_DEMO_DISPLAY=1 xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi
root=$PWD
build=$root/build-windows
demo=$root/demo-windows
run=(bash "$root/scripts/wine-run.sh" "$root/build-windows-sdk")
export WINEPREFIX=$demo/wine
for program in erp/b2b-erp.exe client/shell/b2b-admin.exe client/shell/B2BClient.exe tools/demotour/b2b-demotour.exe; do
  [ -f "$build/$program" ] || { echo "Not built: $build/$program (bash scripts/windows-test.sh)" >&2; exit 1; }
done
rm -rf "$demo/erp" "$demo/program" "$demo/screenshots" "$demo/directory.db" "$demo/wine"
mkdir -p "$demo/erp" "$demo/program"
# Paths as the Windows programs see them.
win() { printf 'Z:%s' "$1"; }

erp_output=$(QT_QPA_PLATFORM=offscreen "${run[@]}" "$build/erp/b2b-erp.exe" create "$(win "$demo/erp/velmora.db")" \
  --base-date today | tr -d '\r')
dealer_line=$(printf '%s\n' "$erp_output" | grep -F 'Bayi kodu:' | tail -n 1)
dealer_code=$(printf '%s\n' "$dealer_line" | sed -n 's/^Bayi kodu: \([^ ]*\) .*/\1/p')
password=$(printf '%s\n' "$dealer_line" | sed -n 's/^Bayi kodu: .* Şifre: //p')

release=$(cat "$build/release.txt")
{
  cat "$root/directory/b2b_connections.sql"
  echo ";"
  echo "INSERT INTO b2b_connections"
  echo "  (CUSTOMER, SERVER_IP, SQL_INSTANCE, SQL_PORT, SQL_DATA, SQL_USER, SQL_PASSWORD, APP_VERSION, UP_URL)"
  echo "  VALUES ('Velmora Ruv', '127.0.0.1', 'B2B', 1433, 'velmora', 'b2b', '', $release,"
  echo "          'http://127.0.0.1:8080/B2BClient.exe');"
} | sqlite3 "$demo/directory.db"

cp "$build/client/shell/B2BClient.exe" "$demo/program/"
settings=$(win "$demo/program/installation.ini")
admin=("${run[@]}" "$build/client/shell/b2b-admin.exe" --settings "$settings")
"${admin[@]}" directory --engine standin --database "$(win "$demo/directory.db")" --no-password >/dev/null
"${admin[@]}" erp --engine standin --standin-folder "$(win "$demo/erp")" >/dev/null
"${admin[@]}" supplier --web-page 'https://destek.velmoraruv.example/' >/dev/null

echo "Demo dealer: $dealer_line"
# A dealer's computer has Turkish regional settings (decimal comma, day.month.year): the
# prefix's user locale, which Wine would otherwise take from a locale the host may not have.
"${run[@]}" reg add 'HKCU\Control Panel\International' /v LocaleName /d tr-TR /f >/dev/null
"${run[@]}" reg add 'HKCU\Control Panel\International' /v Locale /d 0000041F /f >/dev/null
# The separators the fresh prefix wrote from its first (English) locale.
"${run[@]}" reg add 'HKCU\Control Panel\International' /v sDecimal /d , /f >/dev/null
"${run[@]}" reg add 'HKCU\Control Panel\International' /v sThousand /d . /f >/dev/null
export LANG=tr_TR.UTF-8
cd "$demo/program"
printf '%s\n' "$password" | QT_QPA_PLATFORM=windows "${run[@]}" "$build/tools/demotour/b2b-demotour.exe" --program "$(win "$demo/program")" \
  --screenshots "$(win "$demo/screenshots")" --dealer "$dealer_code"
