/*
 * Reads, formats and updates the INI file that holds the public key and the installed release.
 */
#include "updatersettings.h"

#include "signatureverifier.h"

#include <QDir>
#include <QSettings>
#include <algorithm>

namespace {
const QString publicKeyKey = QStringLiteral("Signature/PublicKey");
const QString installedReleaseKey = QStringLiteral("Release/Installed");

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
    return settings;
}

QByteArray UpdaterSettings::fileText(const QByteArray& publicKey, const ReleaseNumber& installedRelease)
{
    // Group and key names must match the two constants above, which load() reads. Base64 has no
    // comma or semicolon, so QSettings reads the key back as one value without quotes.
    return "[Signature]\nPublicKey=" + publicKey.toBase64() +
           "\n\n[Release]\nInstalled=" + installedRelease.text().toLatin1() + '\n';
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
