// What the updater takes of a release server's answer: the input is read as the server's
// status, its Content-Length and a sequence of arrivals (pieces of the body, repeated heads,
// an error, the end). Whatever arrives, the sink never takes more than the bound, the
// transfer ends exactly once, and only a whole 200 answer counts as complete.
#include "fuzzinput.h"
#include "releasetransfer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// Below, the announced length reaches 1392 and a single arrival 1020 bytes, so both an announced
// length and a body can fall on either side of this bound.
constexpr qint64 bound = 1000;

// A reply that delivers what the script says when told to, in place of a connection.
class ScriptedReply : public QNetworkReply
{
public:
    ScriptedReply(const QNetworkRequest& request, QObject* parent) : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        open(QIODevice::ReadOnly);
    }
    void head(int status, qint64 contentLength)
    {
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        if (contentLength >= 0)
            setHeader(QNetworkRequest::ContentLengthHeader, contentLength);
        emit metaDataChanged();
    }
    void arrive(const QByteArray& piece)
    {
        m_data += piece;
        emit readyRead();
    }
    // The first call wins. When the transfer aborts from inside readyRead(), the reply is already
    // finished on return, and the script's later end() emits nothing more.
    void end(QNetworkReply::NetworkError error)
    {
        if (isFinished())
            return;
        if (error != NoError) {
            setError(error, QStringLiteral("scripted"));
            emit errorOccurred(error);
        }
        setFinished(true);
        emit finished();
    }
    void abort() override { end(OperationCanceledError); }
    // The base class counts the bytes that QIODevice has already moved into its own read buffer.
    // Without them, a partly read piece would look shorter than it is.
    qint64 bytesAvailable() const override { return m_data.size() + QNetworkReply::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* into, qint64 most) override
    {
        const qint64 count = std::min<qint64>(most, m_data.size());
        std::copy_n(m_data.constData(), count, into);
        m_data.remove(0, count);
        return count;
    }

private:
    QByteArray m_data;
};

class ScriptedNetwork : public QNetworkAccessManager
{
public:
    ScriptedReply* last = nullptr;

protected:
    // The reply is a child of the manager and is freed with it, so `last` stays valid for as long
    // as the network object does.
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override
    {
        return last = new ScriptedReply(request, this);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // QCoreApplication keeps references to argc and argv, so all of them are static and one
    // application serves every input of the process.
    static int argc = 1;
    static char name[] = "fuzz_releasetransfer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);

    const QByteArray script = FuzzInput::bytes(data, size);
    qsizetype at = 0;
    const auto next = [&]() -> int {
        return at < script.size() ? static_cast<unsigned char>(script.at(at++)) : -1;
    };

    ScriptedNetwork network;
    qint64 taken = 0;
    int ends = 0;
    TransferResult result;
    ReleaseTransfer::Limits limits;
    limits.maximumBytes = bound;
    auto* transfer = new ReleaseTransfer(
        &network, QUrl(QStringLiteral("http://127.0.0.1/B2BClient")), limits,
        [&taken](const QByteArray& piece) {
            // The piece is counted before it is judged, so handing over even one piece that
            // crosses the bound leaves `taken` above it and fails the check at the end.
            taken += piece.size();
            return taken <= bound;
        },
        &network);
    QObject::connect(transfer, &ReleaseTransfer::finished, [&](const TransferResult& r) {
        ++ends;
        result = r;
    });
    ScriptedReply* reply = network.last;

    static const int statuses[] = {200, 200, 200, 404, 500, 301, 206, 0};
    const int status = statuses[std::max(next(), 0) % 8];
    const int lengthChoice = next();
    // A missing byte or a multiple of 4 means no Content-Length. Otherwise 5 gives 40 and 255
    // gives 2040 % 1400 = 640.
    const qint64 contentLength = lengthChoice < 0 || lengthChoice % 4 == 0 ? -1 : (lengthChoice * 8) % 1400;
    reply->head(status, contentLength);
    for (int op = next(); op >= 0 && !reply->isFinished(); op = next()) {
        switch (op % 5) {
        case 0:
            reply->end(QNetworkReply::NoError);
            break;
        case 1:
            // With the script used up, next() is -1 and the code becomes 1 + -1 = 0, which is
            // NoError. Otherwise it is 1 to 8.
            reply->end(static_cast<QNetworkReply::NetworkError>(1 + next() % 8));
            break;
        case 2:
            reply->head(status, contentLength);
            break;
        default: {
            const int count = std::max(next(), 0) * 4;
            // The piece is padded with 'x' to its full size, so a short script can still send
            // large bodies: a byte of 250 makes 1000 bytes.
            reply->arrive(script.mid(at, count).leftJustified(count, 'x'));
            // The body bytes are skipped so that they are not read as operations. `at` may pass
            // the end, which next() reports as -1.
            at += count;
        }
        }
    }
    // Closes a reply the script left open; after an abort or a scripted end it does nothing.
    reply->end(QNetworkReply::NoError);
    QCoreApplication::processEvents();

    FuzzInput::require(ends == 1);
    FuzzInput::require(taken <= bound && result.received == taken);
    if (result.isComplete())
        FuzzInput::require(status == 200 && (contentLength < 0 || taken == contentLength));
    FuzzInput::require(result.isComplete() == result.detail().isEmpty());
    return 0;
}
