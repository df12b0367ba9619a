#pragma once

#include <QString>
#include <QUrl>

// Where the updater finds the distributor's release: the address it was given and the files
// published beside it.
namespace ReleaseHttp {

// An http or https address with a host; anything else (a local file, a typo) is refused.
bool isReleaseAddress(const QUrl& url);
// A file published beside the release: the same address with the suffix added to its path.
QUrl companionUrl(const QUrl& release, const QString& suffix);

} // namespace ReleaseHttp
