#!/usr/bin/env bash
# The signed Windows release of a windows build, as scripts/make-release.sh makes it and the
# installer test checks it: the installed tree gathered (scripts/windows-deploy.sh), its three
# programs signed (scripts/windows-sign.sh), the installer made of it (scripts/windows-installer.sh,
# its uninstaller signed too) and signed.
#
#   scripts/windows-package.sh BUILD_DIR RELEASE UPDATE_INI INSTALLATION_DIR FOLDER INSTALLER
#
# FOLDER receives the signed tree (its B2BClient.exe is the Windows update); INSTALLATION_DIR may
# be empty (""). The signing settings come from the environment, as windows-sign.sh says.
set -euo pipefail
if [ $# -ne 6 ]; then
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
scripts="$(cd "$(dirname "$0")" && pwd)"
build=$1 release=$2 update_ini=$3 settings=$4 folder=$5 installer=$6
bash "$scripts/windows-deploy.sh" "$build" "$folder" "$update_ini" "$settings" >/dev/null
bash "$scripts/windows-sign.sh" "$folder/B2BClient.exe" "$folder/Update.exe" "$folder/b2b-admin.exe"
bash "$scripts/windows-installer.sh" "$folder" "$release" "$installer" >/dev/null
bash "$scripts/windows-sign.sh" "$installer"
