#!/usr/bin/env bash
# Makes the dealer's Windows installer (NSIS, packaging/windows/installer.nsi) from a folder
# that scripts/windows-deploy.sh filled (and scripts/windows-sign.sh signed, for a release):
#
#   scripts/windows-installer.sh DEPLOYED_FOLDER RELEASE INSTALLER
#
# The installer puts the folder's files into %LOCALAPPDATA%\Programs\Velmora Ruv B2B; the
# installation settings in it (installation.ini, installation.key, directory-ca.pem) only where
# an earlier installation left none. With B2B_SIGN_PKCS12 or B2B_SIGN_PKCS11_MODULE set (see
# scripts/windows-sign.sh) the uninstaller it carries is signed too; the installer itself is
# signed afterwards by the caller. Prints the installer's path.
set -euo pipefail

if [ $# -ne 3 ]; then
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
files_dir="$(realpath "$1")"
release="$2"
installer="$(realpath -m "$3")"
[ -f "$files_dir/B2BClient.exe" ] || { echo "Not a deployed folder: $files_dir" >&2; exit 1; }
source "$root/scripts/packages.sh"
b2b_install_packages "${b2b_windows_installer_packages[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
settings_names='installation.ini|installation.key|directory-ca.pem'
windows() { printf '%s' "${1//\//\\}"; }

# What the folder holds, as NSIS lines: every file in its own folder, so that the uninstaller
# deletes exactly what was installed (and nothing the dealer or the program put there).
{
  (cd "$files_dir" && find . -type d | sort) | while read -r folder; do
    folder=${folder#./}
    echo "SetOutPath \"\$INSTDIR$([ "$folder" = . ] || printf '\\%s' "$(windows "$folder")")\""
    find "$files_dir/$folder" -maxdepth 1 -type f | sort | { grep -Ev "/($settings_names)\$" || true; } |
      while read -r file; do echo "File \"$file\""; done
  done
} >"$work/files.nsh"
{
  (cd "$files_dir" && find . -type f | sort | { grep -Ev "^\./($settings_names)\$" || true; }) | while read -r file; do
    echo "Delete \"\$INSTDIR\\$(windows "${file#./}")\""
  done
  (cd "$files_dir" && find . -mindepth 1 -type d | sort -r) | while read -r folder; do
    echo "RMDir \"\$INSTDIR\\$(windows "${folder#./}")\""
  done
} >"$work/removals.nsh"
{
  echo "SetOutPath \"\$INSTDIR\""
  find "$files_dir" -maxdepth 1 -type f | { grep -E "/($settings_names)\$" || true; } | sort |
    while read -r file; do echo "File \"$file\""; done
} >"$work/settings.nsh"

size_kb=$(du -sk --apparent-size "$files_dir" | cut -f1)
defines=(-DRELEASE="$release" -DFILES="$work/files.nsh" -DREMOVALS="$work/removals.nsh"
  -DSETTINGS="$work/settings.nsh" -DSIZE_KB="$size_kb" -DOUTFILE="$installer")
if [ -n "${B2B_SIGN_PKCS12:-}${B2B_SIGN_PKCS11_MODULE:-}" ]; then
  defines+=(-DSIGN_UNINSTALLER="bash $root/scripts/windows-sign.sh")
fi
mkdir -p "$(dirname "$installer")"
rm -f "$installer"
makensis -V2 -INPUTCHARSET UTF8 "${defines[@]}" "$root/packaging/windows/installer.nsi" >"$work/makensis.log" 2>&1 ||
  { cat "$work/makensis.log" >&2; echo "makensis failed" >&2; exit 1; }
echo "$installer"
