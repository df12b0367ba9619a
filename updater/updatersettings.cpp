#include "updatersettings.h"

#include "certificatefingerprint.h"
#include "signatureverifier.h"

#include <QDir>
#include <QSettings>
#include <algorithm>

namespace {
const QString publicKeyKey = QStringLiteral("Signature/PublicKey");
const QString installedReleaseKey = QStringLiteral("Release/Installed");
const QString codeSigningCertificateKey = QStringLiteral("CodeSigning/CertificateSha256");

// A time in seconds as written in the file; what is missing, unreadable or out of all reason
// keeps the default.
int millisecondsOf(const QSettings& file, const QString& key, int fallbackMs)
{
    bool read = false;
    const double seconds = file.value(key).toString().trimmed().toDouble(&read);
    if (!read || !(seconds >= 0.1 && seconds <= 86400))
        return fallbackMs;
    return static_cast<int>(seconds * 1000);
}

QString settingsPath(const QString& folder)
{
    return QDir(folder).filePath(UpdaterSettings::fileName());
}
} // namespace

UpdaterSettings UpdaterSettings::load(const QString& folder)
{
    UpdaterSettings settings;
    const QSettings file(settingsPath(folder), QSettings::IniFormat);
    settings.m_publicKey = SignatureVerifier::decodePublicKey(file.value(publicKeyKey).toString());
    settings.m_installedRelease = ReleaseNumber::parse(file.value(installedReleaseKey).toString());
    // QSettings reads "a, b" as a list: the text is joined again and read as written.
    settings.m_codeSigningCertificates = CertificateFingerprint::listFromText(
        file.value(codeSigningCertificateKey).toStringList().join(QLatin1Char(',')));
    settings.m_informationDeadlineMs =
        millisecondsOf(file, QStringLiteral("Limits/InformationSeconds"), defaultInformationDeadlineMs);
    settings.m_downloadDeadlineMs =
        millisecondsOf(file, QStringLiteral("Limits/DownloadSeconds"), defaultDownloadDeadlineMs);
    settings.m_stallTimeoutMs =
        millisecondsOf(file, QStringLiteral("Limits/StallSeconds"), defaultStallTimeoutMs);
    return settings;
}

QByteArray UpdaterSettings::fileText(const QByteArray& publicKey, const ReleaseNumber& installedRelease,
                                     const QByteArray& codeSigningCertificate)
{
    QByteArray text = "[Signature]\nPublicKey=" + publicKey.toBase64() +
                      "\n\n[Release]\nInstalled=" + installedRelease.text().toLatin1() + '\n';
    if (!codeSigningCertificate.isEmpty())
        text += "\n[CodeSigning]\nCertificateSha256=" +
                CertificateFingerprint::toText(codeSigningCertificate).toLatin1() + '\n';
    return text;
}

bool UpdaterSettings::recordInstalledRelease(const QString& folder, const ReleaseNumber& release)
{
    QSettings file(settingsPath(folder), QSettings::IniFormat);
    file.setValue(installedReleaseKey, release.text());
    // setValue() changes only the copy in memory; sync() writes it, so the status is asked
    // afterwards.
    file.sync();
    return file.status() == QSettings::NoError;
}

void UpdaterSettings::setStageIntervalMs(int ms)
{
    m_stageIntervalMs = ms;
    // A quarter of the stage, kept between 1 and 300 ms: 5000 gives 1250, cut to 300; 400 gives
    // 100; 2 gives 0, raised to 1, as a zero-interval timer would fire on every pass of the event
    // loop.
    m_animationIntervalMs = std::clamp(ms / 4, 1, defaultAnimationIntervalMs);
}
