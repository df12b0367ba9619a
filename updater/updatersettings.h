#pragma once

#include "releasenumber.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// What the distributor's setup puts beside the updater in "Update.ini":
//
//   [Signature]
//   PublicKey=<Base64 of the 32-byte Ed25519 public key printed by "update-sign keygen">
//   [Release]
//   Installed=<the release number of the client the setup installs, such as 2.72>
//   [CodeSigning]                  (Windows: the signer of the program file, see
//   CertificateSha256=<64 hex>      CertificateFingerprint; the update is refused without it)
//   [Limits]                       (optional; seconds, fractions allowed)
//   InformationSeconds=45          the manifest and its signature, together
//   DownloadSeconds=900            the new program file
//   StallSeconds=20                the longest silence of the server within either
//
// The key is never part of the program, so a distributor can replace it without a new build
// and a copy of the updater carries no trust of its own. The updater raises "Installed" itself
// after each update it installs; a release that is not newer is refused.
class UpdaterSettings
{
public:
    static constexpr int defaultStageIntervalMs = 5000;
    static constexpr int defaultAnimationIntervalMs = 300;
    // A release of the client is a few tens of megabytes; anything far larger is not ours.
    static constexpr qint64 defaultMaximumDownloadBytes = 512LL * 1024 * 1024;
    // The dealer reads why within a minute when the server does not answer; a release of a few
    // tens of megabytes comes down a slow line well within the download's time.
    static constexpr int defaultInformationDeadlineMs = 45000;
    static constexpr int defaultDownloadDeadlineMs = 900000;
    static constexpr int defaultStallTimeoutMs = 20000;

    static QString fileName() { return QStringLiteral("Update.ini"); }

    // Reads "Update.ini" in the given folder.
    static UpdaterSettings load(const QString& folder);
    // The whole file for a dealer's setup, as "update-sign settings" prints it.
    // With a fingerprint, the [CodeSigning] section that names the distributor's certificate.
    static QByteArray fileText(const QByteArray& publicKey, const ReleaseNumber& installedRelease,
                               const QByteArray& codeSigningCertificate = {});
    // Writes the installed release into "Update.ini" in the folder, keeping its other keys.
    static bool recordInstalledRelease(const QString& folder, const ReleaseNumber& release);

    // The 32-byte key, or empty when the file, the key or its encoding is missing or wrong.
    QByteArray publicKey() const { return m_publicKey; }
    // Nothing when the file names no installed release or writes it wrongly.
    std::optional<ReleaseNumber> installedRelease() const { return m_installedRelease; }
    // The fingerprints of the certificates whose code signature a program file may carry; empty
    // when the file names none or writes one wrongly.
    QList<QByteArray> codeSigningCertificates() const { return m_codeSigningCertificates; }
    int stageIntervalMs() const { return m_stageIntervalMs; }
    int animationIntervalMs() const { return m_animationIntervalMs; }
    qint64 maximumDownloadBytes() const { return m_maximumDownloadBytes; }
    int informationDeadlineMs() const { return m_informationDeadlineMs; }
    int downloadDeadlineMs() const { return m_downloadDeadlineMs; }
    int stallTimeoutMs() const { return m_stallTimeoutMs; }

    void setPublicKey(const QByteArray& key) { m_publicKey = key; }
    void setInstalledRelease(const std::optional<ReleaseNumber>& release) { m_installedRelease = release; }
    void setCodeSigningCertificates(const QList<QByteArray>& fingerprints)
    {
        m_codeSigningCertificates = fingerprints;
    }
    // Shorter stages (and the animation with them) let the tests run the whole updater at once.
    void setStageIntervalMs(int ms);

private:
    QByteArray m_publicKey;
    std::optional<ReleaseNumber> m_installedRelease;
    QList<QByteArray> m_codeSigningCertificates;
    int m_stageIntervalMs = defaultStageIntervalMs;
    int m_animationIntervalMs = defaultAnimationIntervalMs;
    qint64 m_maximumDownloadBytes = defaultMaximumDownloadBytes;
    int m_informationDeadlineMs = defaultInformationDeadlineMs;
    int m_downloadDeadlineMs = defaultDownloadDeadlineMs;
    int m_stallTimeoutMs = defaultStallTimeoutMs;
};
