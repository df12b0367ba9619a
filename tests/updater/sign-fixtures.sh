#!/usr/bin/env bash
# The code-signed program files of the updater's Windows tests, made on the build machine with
# openssl and osslsigncode: a test authority and its code-signing certificate (the distributor's
# as the tests see it), another authority's certificate (someone else's), and of PROGRAM:
#
#   OUT/good.exe       signed by the distributor's certificate
#   OUT/altered.exe    good.exe with one byte of its code changed after signing
#   OUT/other.exe      signed by the other certificate
#   OUT/unsigned.exe   not signed
#   OUT/signer.pem     the distributor's certificate (PEM), OUT/signer.der the same as DER
#   OUT/other.pem      the other certificate
#
# Usage: sign-fixtures.sh OUT PROGRAM
set -euo pipefail
out=$1
program=$2
for tool in openssl osslsigncode; do
  command -v "$tool" >/dev/null || { echo "$tool is needed to sign the test programs" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An authority and a code-signing certificate it issues, under the given name.
authority() {
  local name=$1
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -subj "/CN=$name Test CA" \
    -keyout "$work/$name-ca.key" -out "$work/$name-ca.pem" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=$name Code Signing" \
    -keyout "$work/$name.key" -out "$work/$name.csr" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
    >"$work/$name.ext"
  openssl x509 -req -in "$work/$name.csr" -CA "$work/$name-ca.pem" -CAkey "$work/$name-ca.key" \
    -CAcreateserial -days 3650 -sha256 -extfile "$work/$name.ext" -out "$work/$name.pem" 2>/dev/null
  cat "$work/$name.pem" "$work/$name-ca.pem" >"$work/$name-chain.pem"
}
authority distributor
authority other

sign() {
  osslsigncode sign -certs "$work/$1-chain.pem" -key "$work/$1.key" -h sha256 -n "Velmora Ruv B2B" \
    -in "$program" -out "$2" >/dev/null
}
sign distributor "$work/good.exe"
sign other "$work/other.exe"
cp "$program" "$work/unsigned.exe"
# One byte of the first section (past the headers, inside what the signature hashes) changed.
cp "$work/good.exe" "$work/altered.exe"
offset=$((0x400 + 16))
byte=$(od -An -tu1 -j "$offset" -N1 "$work/altered.exe" | tr -d ' ')
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" |
  dd of="$work/altered.exe" bs=1 seek="$offset" conv=notrunc status=none

osslsigncode verify -CAfile "$work/distributor-ca.pem" -in "$work/good.exe" >/dev/null
if osslsigncode verify -CAfile "$work/distributor-ca.pem" -in "$work/altered.exe" >/dev/null 2>&1; then
  echo "the altered copy still verifies" >&2
  exit 1
fi
cp "$work/distributor.pem" "$out/signer.pem"
openssl x509 -in "$work/distributor.pem" -outform DER -out "$out/signer.der"
cp "$work/other.pem" "$out/other.pem"
for file in good altered other unsigned; do
  cp "$work/$file.exe" "$out/$file.exe"
done
