#pragma once

#include <QString>
#include <QUrl>

// Where the updater finds the distributor's release: the address it was given and the files
// published beside it.
namespace ReleaseHttp {

// An http or https address with a host; anything else (a local file, a typo) is refused.
bool isReleaseAddress(const QUrl& url);
// The address of this system's program file in the announced release. The directory's one
// address serves every system: it names the release folder ("http://host/b2b/") or one program
// file in it ("http://host/b2b/B2BClient", as rows announcing a Linux release do), and each
// updater fetches the file of its own client's name from that folder ("B2BClient.exe" on
// Windows), with its ".manifest" and ".sig" beside it.
QUrl programFileUrl(const QUrl& announced, const QString& programName);
// A file published beside the release: the same address with the suffix added to its path.
QUrl companionUrl(const QUrl& release, const QString& suffix);

} // namespace ReleaseHttp
