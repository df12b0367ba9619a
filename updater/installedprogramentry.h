#pragma once

#include "releasenumber.h"

#include <QString>

// The entry of the program in the system's list of installed programs, which names the release
// the installer put there. After the updater installs a release the entry names that release, so
// that the dealer and the distributor's IT see the release that runs. On Windows that is the
// user's Uninstall key the installer writes (installedprogramentry_windows.cpp); on Linux the
// package manager keeps the package's own release and a dealer's copy has no entry
// (installedprogramentry_linux.cpp).
namespace InstalledProgramEntry {

// The key under HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall that
// packaging/windows/installer.nsi writes.
inline constexpr auto installerKey = "VelmoraRuvB2B";

// Raises the release the entry named `key` shows, only if that entry exists and its
// InstallLocation is `programFolder`: an entry of another installation folder (or none) is left
// as it is, and none is made. True when the entry now shows the release.
bool raiseRelease(const QString& key, const QString& programFolder, const ReleaseNumber& release);

} // namespace InstalledProgramEntry
