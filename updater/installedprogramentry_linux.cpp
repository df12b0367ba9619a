#include "installedprogramentry.h"

bool InstalledProgramEntry::raiseRelease(const QString&, const QString&, const ReleaseNumber&)
{
    // dpkg's list names the package's release, which the updater never changes: it replaces
    // the dealer's own copy of the client.
    return false;
}
