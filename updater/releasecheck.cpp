/*
 * Checks a published release before its program file is downloaded, as a chain that runs through
 * the event loop. start() tests the job's settings, address and folder, then requests the
 * manifest; the handler of that reply requests the signature, whose handler passes on to judge().
 * m_manifestText carries the manifest's raw bytes between the two requests. The step that fails
 * first ends the chain through finish(), so one start() leads to one finished() signal.
 */
#include "releasecheck.h"

#include "releasehttp.h"
#include "signatureverifier.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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

    // Created here and not in the constructor, so it is made on the thread that start() runs on. A
    // refusal above returns while m_network is still null.
    m_network = new QNetworkAccessManager(this);
    QNetworkReply* reply = ReleaseHttp::get(m_network, manifestUrl(m_job.url));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onManifestFinished(reply); });
}

std::optional<UpdateOutcome> ReleaseCheck::settingsFailure() const
{
    if (!SignatureVerifier(m_job.publicKey).hasKey())
        return UpdateOutcome::KeyMissing;
    if (!m_job.installedRelease)
        return UpdateOutcome::InstalledReleaseUnknown;
    return std::nullopt;
}

bool ReleaseCheck::folderTakesFiles(const QString& folder)
{
    // Qt replaces the X's with random characters, so the probe does not collide with an existing
    // file, and the destructor removes it again.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".update-probe.XXXXXX")));
    return probe.open();
}

void ReleaseCheck::onManifestFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const QString failure = ReleaseHttp::failureOf(reply);
    if (!failure.isEmpty())
        return finish(UpdateOutcome::SignatureMissing, failure);
    // One byte more than a manifest may have tells a manifest from something far larger.
    m_manifestText = reply->read(ReleaseManifest::maximumTextBytes + 1);

    QNetworkReply* signature = ReleaseHttp::get(m_network, signatureUrl(m_job.url));
    connect(signature, &QNetworkReply::finished, this, [this, signature] { onSignatureFinished(signature); });
}

void ReleaseCheck::onSignatureFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const QString failure = ReleaseHttp::failureOf(reply);
    if (!failure.isEmpty())
        return finish(UpdateOutcome::SignatureMissing, failure);
    const QByteArray signature = SignatureVerifier::decodeSignature(reply->read(signatureTextLimit));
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
