/*
 * Builds the addresses and requests for the release server and tells whether an answer can be
 * used. get() returns at once; failureOf() belongs in the reply's finished handler, where a
 * timeout shows as an error too.
 */
#include "releasehttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// An answer that stalls this long without a byte ends the transfer.
constexpr int transferTimeoutMs = 60000;
} // namespace

bool ReleaseHttp::isReleaseAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl ReleaseHttp::companionUrl(const QUrl& release, const QString& suffix)
{
    // The suffix goes into the path and a query stays behind it: /a.exe?v=2 becomes
    // /a.exe.sig?v=2.
    QUrl result = release;
    result.setPath(release.path() + suffix);
    return result;
}

QNetworkReply* ReleaseHttp::get(QNetworkAccessManager* network, const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    return network->get(request);
}

QString ReleaseHttp::failureOf(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    // A reply without a status code yields 0 here, so it is refused like 204 or 404.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return QStringLiteral("HTTP %1 from %2").arg(status).arg(reply->url().toString());
    return {};
}
