#include "releasecheck.h"

#include "codesignature.h"
#include "releasehttp.h"
#include "releasetransfer.h"
#include "signatureverifier.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QTemporaryFile>

namespace {
// A 64-byte signature is 88 characters of Base64, so this leaves ample room while a far longer
// answer is cut before decoding.
constexpr int signatureTextLimit = 4096;
} // namespace

ReleaseCheck::ReleaseCheck(const Job& job, QObject* parent) : QObject(parent), m_job(job)
{
    // A queued connection between threads copies the signal's arguments through the meta-type
    // system, which has to know both types.
    qRegisterMetaType<UpdateOutcome>();
    qRegisterMetaType<ReleaseManifest>();
}

QUrl ReleaseCheck::manifestUrl(const QUrl& release)
{
    return ReleaseHttp::companionUrl(release, QStringLiteral(".manifest"));
}

QUrl ReleaseCheck::signatureUrl(const QUrl& release)
{
    return ReleaseHttp::companionUrl(release, QStringLiteral(".sig"));
}

void ReleaseCheck::start()
{
    if (const std::optional<UpdateOutcome> failure = settingsFailure())
        return finish(*failure);
    if (!ReleaseHttp::isReleaseAddress(m_job.url))
        return finish(UpdateOutcome::AddressInvalid, m_job.url.toString());
    if (!folderTakesFiles(m_job.folder))
        return finish(UpdateOutcome::FolderNotWritable, m_job.folder);

    m_network = new QNetworkAccessManager(this);
    m_deadline = QDeadlineTimer(m_job.deadlineMs, Qt::PreciseTimer);
    ReleaseTransfer* manifest =
        fetch(manifestUrl(m_job.url), ReleaseManifest::maximumTextBytes, &m_manifestText);
    connect(manifest, &ReleaseTransfer::finished, this, &ReleaseCheck::onManifestFinished);
}

ReleaseTransfer* ReleaseCheck::fetch(const QUrl& url, qint64 maximumBytes, QByteArray* into)
{
    ReleaseTransfer::Limits limits;
    limits.maximumBytes = maximumBytes;
    limits.stallMs = m_job.stallMs;
    limits.deadline = m_deadline;
    limits.stageMs = m_job.deadlineMs;
    auto* transfer = new ReleaseTransfer(
        m_network, url, limits,
        [into](const QByteArray& piece) {
            into->append(piece);
            return true;
        },
        m_network);
    connect(transfer, &ReleaseTransfer::finished, transfer, &QObject::deleteLater);
    return transfer;
}

std::optional<UpdateOutcome> ReleaseCheck::settingsFailure() const
{
    if (!SignatureVerifier(m_job.publicKey).hasKey())
        return UpdateOutcome::KeyMissing;
    if (!m_job.installedRelease)
        return UpdateOutcome::InstalledReleaseUnknown;
    // Where program files carry a code signature, an Update.ini that names no signer could only
    // accept every signer or none: none, and the dealer hears why before anything is fetched.
    if (CodeSignature::isChecked() && m_job.codeSigningCertificates.isEmpty())
        return UpdateOutcome::CertificateMissing;
    return std::nullopt;
}

bool ReleaseCheck::folderTakesFiles(const QString& folder)
{
    // Qt replaces the X's with random characters, so the probe does not collide with an existing
    // file, and the destructor removes it again.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".update-probe.XXXXXX")));
    return probe.open();
}

void ReleaseCheck::onManifestFinished(const TransferResult& result)
{
    if (!result.isComplete())
        return finish(outcomeOfTransfer(result, UpdateOutcome::ManifestUnavailable), result.detail());
    ReleaseTransfer* signature = fetch(signatureUrl(m_job.url), signatureTextLimit, &m_signatureText);
    connect(signature, &ReleaseTransfer::finished, this, &ReleaseCheck::onSignatureFinished);
}

void ReleaseCheck::onSignatureFinished(const TransferResult& result)
{
    if (!result.isComplete())
        return finish(outcomeOfTransfer(result, UpdateOutcome::SignatureMissing), result.detail());
    const QByteArray signature = SignatureVerifier::decodeSignature(m_signatureText);
    if (signature.isEmpty())
        return finish(UpdateOutcome::SignatureMissing, QStringLiteral("imza dosyası okunamadı"));
    judge(signature);
}

void ReleaseCheck::judge(const QByteArray& signature)
{
    // The signature covers the raw bytes as received, so no field is used before it has passed. An
    // answer of 5000 bytes was cut to 4097, and a signature over its whole text fails here.
    if (!SignatureVerifier(m_job.publicKey).verify(m_manifestText, signature))
        return finish(UpdateOutcome::SignatureInvalid);
    const std::optional<ReleaseManifest> manifest = ReleaseManifest::parse(m_manifestText);
    if (!manifest)
        return finish(UpdateOutcome::ManifestInvalid);
    if (!manifest->isFor(m_job.programName))
        return finish(UpdateOutcome::WrongProgram, QStringLiteral("sunucudaki dosya %1 için, bu program %2")
                                                       .arg(manifest->programName(), m_job.programName));
    // settingsFailure() has made sure that installedRelease holds a value. Equal numbers are
    // refused too: with 2.72 installed, a manifest for 2.72 or 2.720 ends as NotNewer.
    if (manifest->release() <= *m_job.installedRelease)
        return finish(UpdateOutcome::NotNewer,
                      QStringLiteral("sunucudaki sürüm %1, kurulu sürüm %2")
                          .arg(manifest->release().text(), m_job.installedRelease->text()));
    if (manifest->size() > m_job.maximumBytes)
        return finish(UpdateOutcome::TooLarge, QStringLiteral("%1 bayt").arg(manifest->size()));
    finish(UpdateOutcome::Verified, {}, *manifest);
}

void ReleaseCheck::finish(UpdateOutcome outcome, const QString& detail, const ReleaseManifest& manifest)
{
    // finish() can run inside a reply's finished signal, so the manager is deleted later and not
    // on the spot.
    if (m_network) {
        m_network->deleteLater();
        m_network = nullptr;
    }
    emit finished(outcome, detail, manifest);
}
