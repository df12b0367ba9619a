#pragma once

#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// How the updater talks to the distributor's release server, the same for the release check and
// the download: plain GETs that give up on a server that stalls, and only a 200 answer counts.
namespace ReleaseHttp {

// An http or https address with a host; anything else (a local file, a typo) is refused.
bool isReleaseAddress(const QUrl& url);
// A file published beside the release: the same address with the suffix added to its path.
QUrl companionUrl(const QUrl& release, const QString& suffix);
QNetworkReply* get(QNetworkAccessManager* network, const QUrl& url);
// Why the answer cannot be used, for the administrator; empty for a complete 200 answer.
QString failureOf(QNetworkReply* reply);

} // namespace ReleaseHttp
