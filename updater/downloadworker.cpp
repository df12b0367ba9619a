/*
 * Streams one release into a temporary file, hashing it on the way, and hands the file over only
 * after its size, digest, sync to disk and code signature have passed in that order. The transfer
 * set up by start() feeds its pieces to keep() and its counts to onReceived(), then ends in
 * onTransferFinished(). Failures leave through finish(), which drops the file object; success
 * emits its own signal with the path. The hash is not reset, so a worker serves one start().
 */
#include "downloadworker.h"

#include "codesignature.h"
#include "installer.h"
#include "programfile.h"
#include "releasetransfer.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QTemporaryFile>

namespace {
// What the administrator reads after "Ayrıntı:" when the code signature is refused.
QString signatureDetail(const CodeSignature::Result& result)
{
    QString what;
    switch (result.verdict) {
    case CodeSignature::Verdict::Unsigned:
        what = QStringLiteral("dosya imzasız");
        break;
    case CodeSignature::Verdict::Altered:
        what = QStringLiteral("imza bu dosyanın değil, dosya değiştirilmiş");
        break;
    case CodeSignature::Verdict::OtherSigner:
        what = QStringLiteral("imzalayan sertifika Update.ini'deki değil");
        break;
    case CodeSignature::Verdict::Unreadable:
        what = QStringLiteral("dosya denetim için okunamadı");
        break;
    case CodeSignature::Verdict::Refused:
    // The caller asks only about verdicts other than Accepted; it is listed so that the switch
    // covers each value without a default.
    case CodeSignature::Verdict::Accepted:
        what = QStringLiteral("imzalayan sertifika sistemce reddedildi");
        break;
    }
    return result.detail.isEmpty() ? what : what + QStringLiteral(" (") + result.detail + QLatin1Char(')');
}
} // namespace

DownloadWorker::DownloadWorker(const Job& job, QObject* parent) : QObject(parent), m_job(job)
{
    // A queued signal to another thread can carry only argument types the meta-type system knows.
    qRegisterMetaType<UpdateOutcome>();
}

DownloadWorker::~DownloadWorker() = default;

std::optional<int> DownloadWorker::progressPercent(qint64 received, qint64 contentLength,
                                                   const QByteArray& transferEncoding)
{
    if (transferEncoding.toLower().contains("chunked") || contentLength <= 0)
        return std::nullopt;
    // Multiplied before dividing, or the quotient would be 0 until the end: 1500 of 4000 bytes
    // gives 150000 / 4000 = 37. More bytes than announced stay at 100.
    return static_cast<int>(std::clamp<qint64>(100 * received / contentLength, 0, 100));
}

void DownloadWorker::start()
{
    m_file = std::make_unique<QTemporaryFile>(Installer::downloadPattern(m_job.programPath));
    if (!m_file->open())
        return finish(UpdateOutcome::WriteFailed, m_file->errorString());

    m_network = new QNetworkAccessManager(this);
    ReleaseTransfer::Limits limits;
    // The signed manifest says how large the file is; a byte more is not the release.
    limits.maximumBytes = m_job.manifest.size();
    limits.stallMs = m_job.stallMs;
    limits.deadline = QDeadlineTimer(m_job.deadlineMs, Qt::PreciseTimer);
    limits.stageMs = m_job.deadlineMs;
    // The transfer is a child of m_network, so deleting the manager also ends a transfer still
    // under way.
    auto* transfer = new ReleaseTransfer(
        m_network, m_job.url, limits, [this](const QByteArray& piece) { return keep(piece); }, m_network);
    connect(transfer, &ReleaseTransfer::received, this, &DownloadWorker::onReceived);
    connect(transfer, &ReleaseTransfer::finished, this, &DownloadWorker::onTransferFinished);
    connect(transfer, &ReleaseTransfer::finished, transfer, &QObject::deleteLater);
}

bool DownloadWorker::keep(const QByteArray& piece)
{
    m_hash.addData(piece);
    return m_file->write(piece) == piece.size();
}

void DownloadWorker::onReceived(qint64 received, qint64 contentLength, bool chunked)
{
    const std::optional<int> percent =
        progressPercent(received, contentLength, chunked ? QByteArray("chunked") : QByteArray());
    // Only a change of the whole percent is sent, which spares the window a signal for each piece.
    if (percent && *percent != m_percent) {
        m_percent = *percent;
        emit progressChanged(m_percent);
    }
}

void DownloadWorker::onTransferFinished(const TransferResult& result)
{
    if (result.kind == TransferResult::Kind::TooLarge)
        return finish(UpdateOutcome::DownloadTooLarge,
                      QStringLiteral("güncelleştirme bilgisindeki boyut %1 bayt").arg(m_job.manifest.size()));
    if (!result.isComplete())
        return finish(outcomeOfTransfer(result, UpdateOutcome::DownloadFailed), result.detail());
    // An answer without a length ends when the server closes; short of the signed size it
    // was cut off.
    if (result.received < m_job.manifest.size()) {
        // Relabelled on a copy so that detail() describes a cut-off body: 700 bytes of a signed
        // 1000 gives Truncated with 1000 expected.
        TransferResult truncated = result;
        truncated.kind = TransferResult::Kind::Truncated;
        truncated.expected = m_job.manifest.size();
        truncated.url = m_job.url.toString();
        return finish(UpdateOutcome::DownloadFailed, truncated.detail());
    }

    emit transferCompleted();

    if (!m_job.manifest.hasDigest(result.received, m_hash.result()))
        return finish(UpdateOutcome::FileMismatch);
    QString error;
    // Must come before the install renames the file, or a power cut could leave the program path
    // with incomplete content.
    if (!ProgramFile::syncToDisk(*m_file, &error))
        return finish(UpdateOutcome::WriteFailed, error);
    m_file->close();
    // From here the file outlives its object, so a later failure has to remove it by its path.
    m_file->setAutoRemove(false);
    const QString path = m_file->fileName();
    // Only the end of the object lets go of the file on Windows (close() keeps its handle).
    m_file.reset();
    // Judged complete and closed, as the system reads it.
    const CodeSignature::Result signature = CodeSignature::verify(path, m_job.codeSigningCertificates);
    if (signature.verdict != CodeSignature::Verdict::Accepted) {
        QFile::remove(path);
        return finish(UpdateOutcome::CodeSignatureInvalid, signatureDetail(signature));
    }
    emit finished(UpdateOutcome::Downloaded, {}, path);
    m_network->deleteLater();
    m_network = nullptr;
}

void DownloadWorker::finish(UpdateOutcome outcome, const QString& detail)
{
    // The partial file goes with its QTemporaryFile.
    m_file.reset();
    // Still null when start() could not open the file. Deletion is deferred because this call can
    // come from a signal of the transfer, which the manager owns.
    if (m_network) {
        m_network->deleteLater();
        m_network = nullptr;
    }
    emit finished(outcome, detail, QString());
}
