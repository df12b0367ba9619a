#!/usr/bin/env bash
# Signs Windows programs and installers in place with the distributor's code-signing
# certificate (Authenticode, SHA-256, by osslsigncode), so that Windows, SmartScreen and
# antivirus programs know who made them and that nobody changed them since.
#
#   scripts/windows-sign.sh FILE...
#
# The certificate and its key come from the environment; nothing of the secret is ever put on a
# command line or printed. Either a PKCS#12 file:
#   B2B_SIGN_PKCS12          the .p12/.pfx file with the certificate, its chain and the key
#   B2B_SIGN_PASSWORD_FILE   a file whose first line is its password, or
#   B2B_SIGN_PASSWORD        the password itself (an empty one when neither is set)
# or a PKCS#11 token (a hardware key or a signing service's module):
#   B2B_SIGN_PKCS11_MODULE   the token's PKCS#11 module (for instance a .so of its vendor)
#   B2B_SIGN_PKCS11_ENGINE   OpenSSL's pkcs11 engine, where osslsigncode needs one (optional)
#   B2B_SIGN_KEY_ID          the key on the token (a pkcs11: URI or its id)
#   B2B_SIGN_CERTIFICATE     the certificate and its chain (PEM), where the token holds no copy
#   B2B_SIGN_PIN_FILE        a file whose first line is the token's PIN (optional)
# and for both:
#   B2B_SIGN_TIMESTAMP_URL   an RFC 3161 time-stamping authority (optional): a signature with
#                            its time stamp stays valid after the certificate expires
#   B2B_SIGN_DESCRIPTION     the name Windows shows in its prompts; default "Velmora Ruv B2B"
#   B2B_SIGN_URL             the publisher's address; default https://www.velmoraruv.com.tr/
#   B2B_SIGN_VERIFY_CA       the authorities each signature is checked against once made;
#                            default the system's (/etc/ssl/certs/ca-certificates.crt)
set -euo pipefail

if [ $# -lt 1 ]; then
  sed -n '2,28p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi

arguments=()
secret_file=
if [ -n "${B2B_SIGN_PKCS12:-}" ]; then
  [ -f "$B2B_SIGN_PKCS12" ] || { echo "Missing PKCS#12 file: $B2B_SIGN_PKCS12" >&2; exit 1; }
  arguments+=(-pkcs12 "$B2B_SIGN_PKCS12")
  if [ -n "${B2B_SIGN_PASSWORD_FILE:-}" ]; then
    secret_file=$B2B_SIGN_PASSWORD_FILE
  else
    password=${B2B_SIGN_PASSWORD:-}
  fi
elif [ -n "${B2B_SIGN_PKCS11_MODULE:-}" ]; then
  [ -n "${B2B_SIGN_KEY_ID:-}" ] || { echo "B2B_SIGN_KEY_ID names no key on the token" >&2; exit 1; }
  [ -n "${B2B_SIGN_PKCS11_ENGINE:-}" ] && arguments+=(-pkcs11engine "$B2B_SIGN_PKCS11_ENGINE")
  arguments+=(-pkcs11module "$B2B_SIGN_PKCS11_MODULE" -key "$B2B_SIGN_KEY_ID")
  if [ -n "${B2B_SIGN_CERTIFICATE:-}" ]; then
    arguments+=(-certs "$B2B_SIGN_CERTIFICATE")
  else
    arguments+=(-pkcs11cert "$B2B_SIGN_KEY_ID")
  fi
  secret_file=${B2B_SIGN_PIN_FILE:-}
else
  echo "No signing certificate: set B2B_SIGN_PKCS12 or B2B_SIGN_PKCS11_MODULE (scripts/windows-sign.sh)" >&2
  exit 1
fi
if [ -n "$secret_file" ] && [ ! -r "$secret_file" ]; then
  echo "Cannot read the password file: $secret_file" >&2
  exit 1
fi
arguments+=(-h sha256 -n "${B2B_SIGN_DESCRIPTION:-Velmora Ruv B2B}" -i "${B2B_SIGN_URL:-https://www.velmoraruv.com.tr/}")
[ -n "${B2B_SIGN_TIMESTAMP_URL:-}" ] && arguments+=(-ts "$B2B_SIGN_TIMESTAMP_URL")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The secret reaches osslsigncode as a file it reads: its own file, or a pipe fed here.
sign_one() {
  if [ -n "$secret_file" ]; then
    osslsigncode sign "${arguments[@]}" -readpass "$secret_file" -in "$1" -out "$2"
  elif [ -n "${B2B_SIGN_PKCS12:-}" ]; then
    osslsigncode sign "${arguments[@]}" -readpass <(printf '%s\n' "$password") -in "$1" -out "$2"
  else
    osslsigncode sign "${arguments[@]}" -in "$1" -out "$2"
  fi
}
for file in "$@"; do
  signed="$work/$(basename "$file")"
  rm -f "$signed"
  if ! sign_one "$file" "$signed" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    echo "Signing failed: $file" >&2
    exit 1
  fi
  # Checked as Windows will check it before it replaces the file.
  if ! osslsigncode verify -CAfile "${B2B_SIGN_VERIFY_CA:-/etc/ssl/certs/ca-certificates.crt}" -in "$signed" \
    >"$work/log" 2>&1; then
    cat "$work/log" >&2
    echo "The signature made does not verify: $file" >&2
    exit 1
  fi
  # In place, keeping the file's rights: written over rather than moved.
  cat "$signed" >"$file"
  echo "Signed: $file"
done
