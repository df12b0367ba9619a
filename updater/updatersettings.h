#pragma once

#include <QByteArray>
#include <QString>

// What the distributor's administrator sets beside the updater in "Update.ini":
//
//   [Signature]
//   PublicKey=<Base64 of the 32-byte Ed25519 public key printed by "update-sign keygen">
//
// The key is never part of the program, so a distributor can replace it without a new build
// and a copy of the updater carries no trust of its own.
class UpdaterSettings
{
public:
    static constexpr int defaultStageIntervalMs = 5000;
    static constexpr int defaultAnimationIntervalMs = 300;
    // A release of the client is a few tens of megabytes; anything far larger is not ours.
    static constexpr qint64 defaultMaximumDownloadBytes = 512LL * 1024 * 1024;

    static QString fileName() { return QStringLiteral("Update.ini"); }

    // Reads "Update.ini" in the given folder. The environment variable
    // B2B_UPDATER_TEST_STAGE_MS shortens the three stage pauses (and the animation with them)
    // so that the test suite can run the whole program in a moment.
    static UpdaterSettings load(const QString& folder);

    // The 32-byte key, or empty when the file, the key or its encoding is missing or wrong.
    QByteArray publicKey() const { return m_publicKey; }
    int stageIntervalMs() const { return m_stageIntervalMs; }
    int animationIntervalMs() const { return m_animationIntervalMs; }
    qint64 maximumDownloadBytes() const { return m_maximumDownloadBytes; }

    void setPublicKey(const QByteArray& key) { m_publicKey = key; }
    void setStageIntervalMs(int ms);

private:
    QByteArray m_publicKey;
    int m_stageIntervalMs = defaultStageIntervalMs;
    int m_animationIntervalMs = defaultAnimationIntervalMs;
    qint64 m_maximumDownloadBytes = defaultMaximumDownloadBytes;
};
