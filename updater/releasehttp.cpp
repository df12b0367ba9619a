#include "releasehttp.h"

bool ReleaseHttp::isReleaseAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl ReleaseHttp::companionUrl(const QUrl& release, const QString& suffix)
{
    QUrl result = release;
    result.setPath(release.path() + suffix);
    return result;
}
