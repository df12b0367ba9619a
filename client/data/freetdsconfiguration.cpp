/*
 * Checks that the authorities file can be read, writes a small configuration naming it, and sets
 * the process's environment variable to that configuration. The variable comes last, so a failure
 * at an earlier step throws with the process's settings unchanged.
 */
#include "freetdsconfiguration.h"

#include "databaseerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace FreeTdsConfiguration {

void useCertificateAuthorities(const QString& certificateAuthorityFile)
{
    const QFileInfo authorities(certificateAuthorityFile);
    if (!authorities.isFile() || !authorities.isReadable())
        throw DatabaseError(
            QStringLiteral("Sunucu sertifikasını doğrulayacak sertifika dosyası okunamıyor: %1")
                .arg(certificateAuthorityFile));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // A folder that cannot be made is noticed below, when opening the file in it fails.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("b2b-freetds.conf"));
    // QSaveFile writes beside the target and replaces it on commit, so an earlier configuration
    // stays whole if this one fails.
    QSaveFile file(path);
    // freetds.conf has no quoting: a path with a line break could add settings of its own.
    const QString absolute = authorities.absoluteFilePath();
    if (absolute.contains(QLatin1Char('\n')) || absolute.contains(QLatin1Char('\r')) ||
        !file.open(QIODevice::WriteOnly))
        throw DatabaseError(QStringLiteral("FreeTDS ayar dosyası yazılamıyor: %1").arg(path));
    file.write(QStringLiteral("[global]\n\tca file = %1\n\tcheck certificate hostname = yes\n")
                   .arg(absolute)
                   .toUtf8());
    // Also reports a failed write, which is why the result of write() is not looked at.
    if (!file.commit())
        throw DatabaseError(QStringLiteral("FreeTDS ayar dosyası yazılamıyor: %1").arg(path));
    qputenv("FREETDSCONF", QFile::encodeName(path));
}

} // namespace FreeTdsConfiguration
