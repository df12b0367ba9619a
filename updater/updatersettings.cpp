#include "updatersettings.h"

#include "signatureverifier.h"

#include <QSettings>
#include <algorithm>

UpdaterSettings UpdaterSettings::load(const QString& folder)
{
    UpdaterSettings settings;
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QSettings file(path + fileName(), QSettings::IniFormat);
    settings.m_publicKey =
        SignatureVerifier::decodePublicKey(file.value(QStringLiteral("Signature/PublicKey")).toString());

    bool ok = false;
    const int testInterval = qEnvironmentVariableIntValue("B2B_UPDATER_TEST_STAGE_MS", &ok);
    if (ok && testInterval > 0)
        settings.setStageIntervalMs(testInterval);
    return settings;
}

void UpdaterSettings::setStageIntervalMs(int ms)
{
    m_stageIntervalMs = ms;
    m_animationIntervalMs = std::clamp(ms / 4, 1, defaultAnimationIntervalMs);
}
