#!/usr/bin/env bash
# The Windows release as a dealer's PC meets it, under Wine: the programs and the installer of a
# windows build signed with a code-signing certificate made here (a CA of our own), the
# signatures checked and a changed byte caught, a silent installation into a fresh prefix (the
# folder, the entry among installed programs, the Start-menu link), the installed client showing
# its login window on a virtual display; then the updater's road, releases announced on a
# loopback web server: one whose code signature does not verify refused in Turkish with the
# installed client kept, and the client's once-a-day notice; then the next release, handed to the
# updater, which closes the running client, replaces it and starts the new release (the entry
# among installed programs raised with it); then an upgrade by a newer installer that keeps the
# installation settings and the dealer's data, and a silent removal that leaves nothing of the
# program behind and the dealer's data in place.
#
#   scripts/windows-installer-test.sh [BUILD_DIR]     (default build-windows; ctest -L installer)
#
# The next release's client is built in BUILD_DIR/next-release (the client alone, with
# B2B_RELEASE_OVERRIDE; kept, so that a later run rebuilds only what changed). The manifests are
# signed by update-sign of the Linux build (build/, or B2B_LINUX_BUILD_DIR), built when missing.
# The screenshots (the login window, the updater's refusal, the client's notice) are kept in
# BUILD_DIR/installer-test/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$root/build-windows}")"
source "$root/scripts/packages.sh"
b2b_install_packages "${b2b_windows_installer_packages[@]}" "${b2b_windows_installer_test_packages[@]}"

# The virtual display for the whole run: Wine's desktop keeps the display it started with.
if [ -z "${B2B_INSTALLER_TEST_DISPLAY:-}" ]; then
  framebuffer=$(mktemp -d)
  trap 'rm -rf "$framebuffer"' EXIT
  status=0
  B2B_INSTALLER_TEST_DISPLAY=$framebuffer xvfb-run -a -s "-screen 0 1366x768x24 -fbdir $framebuffer" \
    bash "$0" "$build" || status=$?
  exit "$status"
fi

sdk="$(realpath "$(sed -n 's/^B2B_WINDOWS_SDK:[A-Z]*=//p' "$build/CMakeCache.txt")")"
release="$(cat "$build/release.txt")"
later() { awk -v r="$release" -v n="$1" 'BEGIN { printf "%.2f", r + n / 100 }'; }
# The updater's release, the refused one, and the one a newer installer brings by hand.
next=$(later 1) refused=$(later 2) by_hand=$(later 3)
work=$(mktemp -d)
kept="$build/installer-test"
rm -rf "$kept"
mkdir -p "$kept"
server=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  WINEPREFIX="$work/dealer" wineserver -k 2>/dev/null || true
  WINEPREFIX="$work/tools" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A failure keeps the screen and names the windows on it, for whoever reads the log.
fail() {
  echo "FAIL: $*" >&2
  xwdtopnm "$B2B_INSTALLER_TEST_DISPLAY/Xvfb_screen0" 2>/dev/null | pnmtopng >"$kept/failure.png" || true
  echo "Windows on the screen ($kept/failure.png):" >&2
  xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r id; do
    echo "  $(xdotool getwindowname "$id" 2>/dev/null)" >&2; done
  [ ! -s "$work/client.log" ] || { echo "The client's output:" >&2; tail -n 20 "$work/client.log" >&2; }
  exit 1
}
pass() { echo "PASS: $*"; }
win() { printf 'Z:%s' "${1//\//\\}"; }

# The tools of the build (b2b-admin.exe, update-sign.exe, b2b-erp.exe) run in a prefix of their
# own, with the SDK on WINEPATH; the dealer's prefix below has neither.
tool() { WINEPREFIX="$work/tools" QT_QPA_PLATFORM=offscreen \
  bash "$root/scripts/wine-run.sh" "$sdk" "$@" | tr -d '\r'; }

echo "== A distributor: its keys, its code-signing certificate, a stand-in ERP and directory"
tool "$build/bin/update-sign.exe" keygen "$(win "$work/update-sign.key")" >/dev/null

openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Velmora Ruv Test CA" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=Velmora Ruv/O=Velmora Ruv" \
  -keyout "$work/signer.key" -out "$work/signer.csr" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
  >"$work/signer.ext"
openssl x509 -req -in "$work/signer.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
  -days 30 -extfile "$work/signer.ext" -out "$work/signer.pem" 2>/dev/null
printf 'test-şifre 1\n' >"$work/p12-password"
openssl pkcs12 -export -inkey "$work/signer.key" -in "$work/signer.pem" -certfile "$work/ca.pem" \
  -passout file:"$work/p12-password" -out "$work/signer.p12"
export B2B_SIGN_PKCS12="$work/signer.p12" B2B_SIGN_PASSWORD_FILE="$work/p12-password" B2B_SIGN_VERIFY_CA="$work/ca.pem"

# The release web server's port, free now on loopback.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/erp" "$work/installation"
dealer_line=$(tool "$build/erp/b2b-erp.exe" create "$(win "$work/erp/velmora.db")" --base-date 2026-06-15 |
  grep -F 'Bayi kodu:' | tail -n 1)
[ -n "$dealer_line" ] || fail "b2b-erp.exe made no demo dealer"
{
  cat "$root/directory/b2b_connections.sql"
  echo ";"
  echo "INSERT INTO b2b_connections"
  echo "  (CUSTOMER, SERVER_IP, SQL_INSTANCE, SQL_PORT, SQL_DATA, SQL_USER, SQL_PASSWORD, APP_VERSION, UP_URL)"
  echo "  VALUES ('Velmora Ruv', '127.0.0.1', 'B2B', 1433, 'velmora', 'b2b', '', $release,"
  echo "          'http://127.0.0.1:$port/');"
} | sqlite3 "$work/directory.db"
admin=(tool "$build/client/shell/b2b-admin.exe" --settings "$(win "$work/installation/installation.ini")")
"${admin[@]}" directory --engine standin --database "$(win "$work/directory.db")" --no-password >/dev/null
"${admin[@]}" erp --engine standin --standin-folder "$(win "$work/erp")" >/dev/null
# The installation key as the release machine (b2b-admin on Debian) writes it, the key itself,
# and the directory's password sealed with it there: the client reads that password only once
# the installer has taken the key into the dealer's computer (tst_shell_platform has the same).
release_key=030a11181f262d343b424950575e656c737a81888f969da4abb2b9c0c7ced5dc
sealed_there=QjJCUAHIx8bFxMPCwcC/vr28u7q5uLe2tbSzsrFNdJDyv/FPOuxhPQF+70LBG+QSp6APuzy/ETTTN3Y=
printf "$(echo "$release_key" | sed 's/../\\x&/g')" >"$work/installation/installation.key"
grep -q '^Password=' "$work/installation/installation.ini" || fail "no directory password line to fill"
sed -i "/^\[Directory\]/,/^\[/ s|^Password=.*|Password=enc1:$sealed_there\r|" "$work/installation/installation.ini"

echo "== The release: deployed, signed, packed into an installer, signed"
# make_release RELEASE FOLDER INSTALLER: the Windows part of scripts/make-release.sh.
# Update.ini pins the code-signing certificate, as the release script's does: without it the
# updater on Windows refuses every release.
make_release() {
  tool "$build/bin/update-sign.exe" settings "$1" "$(win "$work/update-sign.key")" \
    --code-signing-certificate "$(win "$work/signer.pem")" >"$work/Update-$1.ini"
  bash "$root/scripts/windows-package.sh" "$build" "$1" "$work/Update-$1.ini" "$work/installation" "$2" "$3" >/dev/null
}
make_release "$release" "$work/files" "$work/setup.exe"

# One byte changed in the middle of what the signature covers.
change_byte() {
  local offset byte
  offset=$(($(stat -c %s "$1") / 2))
  byte=$(od -An -tu1 -j "$offset" -N1 "$1" | tr -d ' ')
  printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of="$1" bs=1 seek="$offset" conv=notrunc 2>/dev/null
}
for file in "$work/files/B2BClient.exe" "$work/files/Update.exe" "$work/files/b2b-admin.exe" "$work/setup.exe"; do
  osslsigncode verify -CAfile "$work/ca.pem" -in "$file" >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log"; fail "the signature of $(basename "$file") does not verify"; }
  cp "$file" "$work/changed"
  change_byte "$work/changed"
  if osslsigncode verify -CAfile "$work/ca.pem" -in "$work/changed" >/dev/null 2>&1; then
    fail "a copy of $(basename "$file") with one changed byte still verifies"
  fi
  # Nor does a signature verify against another authority than the distributor's.
  if osslsigncode verify -CAfile /etc/ssl/certs/ca-certificates.crt -in "$file" >/dev/null 2>&1; then
    fail "$(basename "$file") verifies against the system's authorities"
  fi
done
pass "every shipped program and the installer verify, and a changed byte is caught"

# The same key in a PKCS#11 token (SoftHSM standing in for the distributor's hardware key): the
# token's road of the signing settings signs as well, its PIN read from a file.
mkdir -p "$work/token"
printf 'directories.tokendir = %s\nobjectstore.backend = file\n' "$work/token" >"$work/softhsm2.conf"
export SOFTHSM2_CONF="$work/softhsm2.conf"
printf '5678\n' >"$work/pin"
softhsm2-util --init-token --free --label b2b --so-pin 1234 --pin 5678 >/dev/null
openssl pkcs8 -topk8 -nocrypt -in "$work/signer.key" -outform DER -out "$work/signer.der"
pkcs11-tool --module /usr/lib/softhsm/libsofthsm2.so --login --pin 5678 --write-object "$work/signer.der" \
  --type privkey --id 01 --label signer >/dev/null 2>&1
install -m 755 "$build/bin/Update.exe" "$work/token-signed.exe"
env -u B2B_SIGN_PKCS12 B2B_SIGN_PKCS11_MODULE=/usr/lib/softhsm/libsofthsm2.so \
  B2B_SIGN_KEY_ID='pkcs11:token=b2b;object=signer;type=private' B2B_SIGN_CERTIFICATE="$work/signer.pem" \
  B2B_SIGN_PIN_FILE="$work/pin" bash "$root/scripts/windows-sign.sh" "$work/token-signed.exe" >/dev/null
osslsigncode verify -CAfile "$work/ca.pem" -in "$work/token-signed.exe" >/dev/null 2>&1 ||
  fail "the program signed through the PKCS#11 token does not verify"
pass "a PKCS#11 token signs as the PKCS#12 file does"

echo "== The dealer's PC: a fresh prefix, no SDK on WINEPATH, a silent installation"
export WINEPREFIX="$work/dealer" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset WINEPATH
wineboot -i >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
wineserver -w
unix_of() { winepath -u "$(wine cmd /c "echo $1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
local_data=$(unix_of '%LOCALAPPDATA%')
start_menu="$(unix_of '%APPDATA%')/Microsoft/Windows/Start Menu/Programs"
program="$local_data/Programs/Velmora Ruv B2B"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelmoraRuvB2B'
installed_value() { wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^  /, ""); print }'; }

wine "$work/setup.exe" /S || fail "the silent installation ended with $?"
wineserver -w
(cd "$work/files" && find . -type f | sort) >"$work/shipped"
while read -r file; do
  [ "$file" = ./installation.key ] || cmp -s "$work/files/$file" "$program/$file" || fail "not installed as shipped: $file"
done <"$work/shipped"
[ -f "$program/Uninstall.exe" ] || fail "no uninstaller in $program"
osslsigncode verify -CAfile "$work/ca.pem" -in "$program/Uninstall.exe" >/dev/null 2>&1 ||
  fail "the uninstaller is not signed"
[ -f "$start_menu/Velmora Ruv B2B.lnk" ] || fail "no Start-menu entry in $start_menu"
windows_program='C:\users\'"$(whoami)"'\AppData\Local\Programs\Velmora Ruv B2B'
grep -q '^CertificateSha256=' "$program/Update.ini" || fail "the installed Update.ini names no code-signing certificate"
for expected in "DisplayName=Velmora Ruv B2B" "DisplayVersion=$release" "Publisher=Velmora Ruv" \
  "DisplayIcon=$windows_program\\velmora-ruv-b2b.ico" "UninstallString=\"$windows_program\\Uninstall.exe\"" \
  "QuietUninstallString=\"$windows_program\\Uninstall.exe\" /S" "NoModify=0x1" "NoRepair=0x1"; do
  actual=$(installed_value "${expected%%=*}")
  [ "$actual" = "${expected#*=}" ] || fail "${expected%%=*} is '$actual', not '${expected#*=}'"
done
size=$(installed_value EstimatedSize)
[ "$((size))" -gt 10000 ] || fail "EstimatedSize is $size KiB"
cmp -s "$program/installation.key" "$work/installation/installation.key" &&
  fail "the distributor's key stays as the release machine wrote it, not sealed for this computer"
pass "installed silently into $windows_program with its entry and Start-menu link"

echo "== The installed client starts and shows its login window"
(cd "$program" && LANG=tr_TR.UTF-8 wine "$program/B2BClient.exe" >"$work/client.log" 2>&1) &
client=$!
shown=
for _ in $(seq 90); do
  if xdotool search --onlyvisible --name "v$release" >/dev/null 2>&1; then
    shown=yes
    break
  fi
  sleep 1
done
[ -n "$shown" ] || { cat "$work/client.log"; fail "no login window of release $release"; }
sleep 3
xwdtopnm "$B2B_INSTALLER_TEST_DISPLAY/Xvfb_screen0" 2>/dev/null | pnmtopng >"$kept/login.png" || true
# No message box over it: the installation settings were read.
windows_shown=$(xdotool search --onlyvisible --name 'Velmora' 2>/dev/null | while read -r id; do
  xdotool getwindowname "$id"; done)
echo "$windows_shown" | grep -qv "v$release" && { echo "$windows_shown"; fail "a message box over the login window"; }
pass "login window shown: $(echo "$windows_shown" | head -n 1) ($kept/login.png)"
# Nothing is pulled from under a running client: the installer ends with exit code 2 and the
# uninstaller (run in place, so that it is waited for) removes nothing.
status=0
wine "$work/setup.exe" /S || status=$?
[ "$status" = 2 ] || fail "an installation over the running client ended with $status, not 2"
wine "$program/Uninstall.exe" /S "_?=$windows_program" || true
[ -f "$program/Qt6Core.dll" ] && wine reg query "$uninstall_key" >/dev/null 2>&1 ||
  fail "the uninstaller removed the running client"
xdotool search --onlyvisible --name "v$release" >/dev/null 2>&1 || fail "the client no longer runs"
pass "neither the installer nor the uninstaller touches a running client"
# Closed as the dealer closes it; wait returns once Wine's process has ended.
wine taskkill /IM B2BClient.exe >/dev/null 2>&1 || true
wait "$client" 2>/dev/null || true
wineserver -w

echo "== The next releases: release $next built, signed and served on loopback, $refused spoilt"
# The client alone, of the same sources with the next number, in a build folder of its own.
next_build="$build/next-release"
cmake -S "$root" -B "$next_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows-mingw.cmake" \
  -DB2B_WINDOWS_SDK="$sdk" -DB2B_RELEASE_OVERRIDE="$next" \
  -DCMAKE_BUILD_TYPE="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")" >"$work/next-build.log" 2>&1 &&
  cmake --build "$next_build" --target B2BClient -j4 >>"$work/next-build.log" 2>&1 ||
  { tail -n 30 "$work/next-build.log"; fail "the client of release $next did not build"; }
linux_build="${B2B_LINUX_BUILD_DIR:-$root/build}"
if [ ! -x "$linux_build/bin/update-sign" ]; then
  [ -f "$linux_build/CMakeCache.txt" ] || (cd "$root" && b2b_configure default >/dev/null)
  cmake --build "$linux_build" --target update-sign >/dev/null || fail "update-sign of the Linux build did not build"
fi
publish() { # FILE RELEASE: the Windows update in the release folder, as the release machine publishes it
  B2B_BUILD_DIR="$linux_build" bash "$root/scripts/publish-release.sh" "$1" "$2" "$work/www" \
    "$work/update-sign.key" "http://127.0.0.1:$port" >"$work/publish.log" 2>&1 ||
    { cat "$work/publish.log"; fail "release $2 was not published"; }
}
announce() { sqlite3 "$work/directory.db" "UPDATE b2b_connections SET APP_VERSION = $1"; }
mkdir -p "$work/next" "$work/www"
install -m 755 "$next_build/client/shell/B2BClient.exe" "$work/next/B2BClient.exe"
x86_64-w64-mingw32-strip --strip-unneeded "$work/next/B2BClient.exe"
bash "$root/scripts/windows-sign.sh" "$work/next/B2BClient.exe" >/dev/null
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" >"$work/http.log" 2>&1 &
server=$!
# The same client with one byte changed after signing, as release $refused: its manifest (signed
# after the change) vouches for the bytes, its Authenticode signature does not.
mkdir -p "$work/refused"
cp "$work/next/B2BClient.exe" "$work/refused/B2BClient.exe"
change_byte "$work/refused/B2BClient.exe"

# The windows of the display whose title matches; a message box is read through the clipboard,
# as a dealer copies one with Ctrl+C (Qt writes its title, text and buttons there on Windows).
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }
wait_for() { # SECONDS WHAT COMMAND...
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq "$seconds"); do "$@" >/dev/null 2>&1 && return 0; sleep 1; done
  fail "waited $seconds s for $what"
}
message_says() { # TEXT: a visible window of Velmora's says TEXT (kept in $work/message.txt)
  local id
  for id in $(visible 'Velmora'); do
    xdotool windowfocus --sync "$id" 2>/dev/null || continue
    xdotool key --clearmodifiers ctrl+c
    sleep 0.5
    xclip -o -selection clipboard 2>/dev/null | tr -d '\r' >"$work/message.txt" || continue
    if grep -qF "$1" "$work/message.txt"; then
      message_box=$id
      return 0
    fi
  done
  return 1
}
screenshot() { xwdtopnm "$B2B_INSTALLER_TEST_DISPLAY/Xvfb_screen0" 2>/dev/null | pnmtopng >"$kept/$1.png" || true; }
start_client() { (cd "$program" && LANG=tr_TR.UTF-8 wine "$program/B2BClient.exe" >>"$work/client.log" 2>&1) & }
entry_release() { installed_value DisplayVersion; }
# Wine's processes carry their Windows command line: the installed updater is seen by its path,
# in this prefix (another run of this test may have one of its own).
program_pids() { # PROGRAM: the processes of the installed PROGRAM.exe
  local pid
  for pid in $(pgrep -f "Velmora Ruv B2B.$1\\.exe"); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then echo "$pid"; fi
  done
}
updater_pids() { program_pids Update; }
updater_running() { [ -n "$(updater_pids)" ]; }
# The prefix is ended between the roads, so that nothing of one (a client, an updater still on its
# way out) meets the next; an updater started anew is told by its process id.
end_prefix() {
  wineserver -k 2>/dev/null || true
  wineserver -w
}

echo "== Release $refused, whose code signature does not verify"
publish "$work/refused/B2BClient.exe" "$refused"
announce "$refused"
start_client
wait_for 90 "the updater's refusal" message_says "kod imzası geçersiz ya da dağıtıcıya ait değil"
screenshot refusal
grep -qF "Kullanmakta olduğunuz sürüm yeniden başlatılacak." "$work/message.txt" ||
  { cat "$work/message.txt"; fail "the refusal does not say the installed release starts again"; }
cmp -s "$program/B2BClient.exe" "$work/files/B2BClient.exe" || fail "the refused release replaced B2BClient.exe"
grep -q "^Installed=$release" "$program/Update.ini" || fail "Update.ini no longer names release $release"
xdotool key --window "$message_box" Return
pass "release $refused refused: $(sed -n 4p "$work/message.txt")"

# The updater starts the installed client again, which finds the same release announced and its
# own attempt of today: it tells the dealer once and does not start the updater again.
refusing_updater=$(updater_pids)
wait_for 60 "the client's notice of the failed update" message_says "$refused sürümüne güncelleştirme kurulamadı"
screenshot notice
grep -q '^Told=1' "$program/UpdateAttempt.ini" || fail "UpdateAttempt.ini does not record the dealer as told"
xdotool key --window "$message_box" Return
wait_for 30 "the login window of release $release" visible "v$release"
sleep 5
# The refusing updater may have ended meanwhile; none may have started since.
for pid in $(updater_pids); do
  echo "$refusing_updater" | grep -qx "$pid" || fail "the updater started again within the day"
done
cmp -s "$program/B2BClient.exe" "$work/files/B2BClient.exe" || fail "B2BClient.exe changed"
[ "$(entry_release)" = "$release" ] || fail "the installed programs' entry shows $(entry_release), not $release"
pass "release $release keeps running, the dealer told once: $(sed -n 4p "$work/message.txt")"
end_prefix

echo "== Release $next through the updater"
# The dealer starts the client again the same day: no second notice, no updater.
start_client
wait_for 60 "the login window of release $release" visible "v$release"
sleep 3
others=$(visible 'Velmora' | while read -r id; do xdotool getwindowname "$id"; done | grep -v "v$release" || true)
[ -z "$others" ] || fail "over the login window, again: $others"
if updater_running; then fail "the updater started again within the day"; fi
running_client=$(program_pids B2BClient)
[ -n "$running_client" ] || fail "no process of the running client"
# Another release than the one that failed goes to the updater at once, from a second start of the
# client; the updater closes the one still running.
publish "$work/next/B2BClient.exe" "$next"
announce "$next"
start_client
wait_for 60 "the updater's start" updater_running
wait_for 120 "release $next in Update.ini" grep -q "^Installed=$next" "$program/Update.ini"
wait_for 60 "the login window of release $next" visible "v$next"
cmp -s "$program/B2BClient.exe" "$work/next/B2BClient.exe" || fail "B2BClient.exe is not the published release $next"
cmp -s "$program/B2BClient.exe.dat" "$work/files/B2BClient.exe" || fail "release $release was not moved aside to B2BClient.exe.dat"
[ "$(entry_release)" = "$next" ] || fail "the installed programs' entry shows $(entry_release), not $next"
for pid in $running_client; do [ ! -e "/proc/$pid" ] || fail "the client of release $release still runs"; done
pass "the updater closed the running client and replaced it with release $next, which runs: $(xdotool getwindowname "$(visible "v$next" | head -n 1)")"
end_prefix

echo "== The dealer's data and the computer's own settings"
printf '[CariKod]\r\nKod=%s\r\n' "$(echo "$dealer_line" | sed -n 's/^Bayi kodu: \([^ ]*\) .*/\1/p')" >"$program/Login.ini"
mkdir -p "$local_data/b2bclient" "$program/Temp"
head -c 300 /dev/urandom >"$local_data/b2bclient/user-protection.key"
head -c 300 /dev/urandom >"$program/Temp/picture-cache"
cp "$program/Login.ini" "$work/Login.ini"
cp "$local_data/b2bclient/user-protection.key" "$work/user-protection.key"
# The computer's administrator pointed this PC at another directory with b2b-admin.exe.
printf '\r\n; rewritten on this computer\r\n' >>"$program/installation.ini"
cp "$program/installation.ini" "$work/installation-here.ini"

echo "== A newer installer run by hand over the installed release"
make_release "$by_hand" "$work/files-by-hand" "$work/setup-by-hand.exe"
wine "$work/setup-by-hand.exe" /S || fail "the upgrade ended with $?"
wineserver -w
[ "$(installed_value DisplayVersion)" = "$by_hand" ] || fail "the entry still shows $(installed_value DisplayVersion)"
grep -q "^Installed=$by_hand" "$program/Update.ini" || fail "Update.ini does not carry release $by_hand"
cmp -s "$program/installation.ini" "$work/installation-here.ini" || fail "the upgrade replaced this computer's installation.ini"
cmp -s "$program/Login.ini" "$work/Login.ini" || fail "the upgrade changed the dealer's Login.ini"
pass "the upgrade to $by_hand keeps the installation settings and the dealer's data"

echo "== A silent removal"
[ -f "$program/B2BClient.exe.dat" ] || fail "no aside copy of the updated release to remove"
wine "$program/Uninstall.exe" /S || fail "the silent removal ended with $?"
wineserver -w
# The uninstaller runs from a copy of itself: wait until it has removed the original.
for _ in $(seq 30); do [ -f "$program/Uninstall.exe" ] || break; sleep 1; done
left=$(cd "$program" 2>/dev/null && find . -mindepth 1 | sort)
[ "$left" = "./Login.ini" ] || fail "left in the program folder: $(echo $left)"
cmp -s "$program/Login.ini" "$work/Login.ini" || fail "the dealer's Login.ini changed"
cmp -s "$local_data/b2bclient/user-protection.key" "$work/user-protection.key" || fail "the dealer's key changed"
[ ! -e "$start_menu/Velmora Ruv B2B.lnk" ] || fail "the Start-menu link is still there"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then fail "the uninstall entry is still there"; fi
# With nothing of the dealer's in it, the folder goes as well.
rm "$program/Login.ini"
wine "$work/setup.exe" /S && wineserver -w
wine "$program/Uninstall.exe" /S && wineserver -w
for _ in $(seq 30); do [ -e "$program" ] || break; sleep 1; done
[ ! -e "$program" ] || fail "the program folder stays: $(ls -A "$program")"
pass "the removal leaves nothing of the program behind and keeps the dealer's data"
