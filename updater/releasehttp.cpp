#include "releasehttp.h"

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

QUrl ReleaseHttp::programFileUrl(const QUrl& announced, const QString& programName)
{
    QUrl result = announced;
    const QString path = announced.path();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    result.setPath((slash < 0 ? QStringLiteral("/") : path.left(slash + 1)) + programName);
    return result;
}
