#include "downloadworker.h"
#include "loopbackhttpserver.h"
#include "updatertestsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using Outcome = DownloadWorker::Outcome;
Q_DECLARE_METATYPE(LoopbackHttpServer::Answer)

// The download worker on its own thread, as the window runs it, against a loopback server.
class DownloadWorkerTest : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        QThread thread;
        DownloadWorker* worker = nullptr;
        std::unique_ptr<QSignalSpy> progress;
        std::unique_ptr<QSignalSpy> completed;
        std::unique_ptr<QSignalSpy> finished;

        ~Run()
        {
            thread.quit();
            thread.wait();
        }
        Outcome outcome() const { return finished->first().at(0).value<Outcome>(); }
        int lastPercent() const { return progress->isEmpty() ? 0 : progress->last().at(0).toInt(); }
    };

    void start(Run& run, const QUrl& url, const QByteArray& publicKey)
    {
        DownloadWorker::Job job;
        job.url = url;
        job.programPath = m_programPath;
        job.publicKey = publicKey;
        job.maximumBytes = 4 * 1024 * 1024;
        run.worker = new DownloadWorker(job);
        run.worker->moveToThread(&run.thread);
        connect(&run.thread, &QThread::started, run.worker, &DownloadWorker::start);
        connect(&run.thread, &QThread::finished, run.worker, &QObject::deleteLater);
        run.progress = std::make_unique<QSignalSpy>(run.worker, &DownloadWorker::progressChanged);
        run.completed = std::make_unique<QSignalSpy>(run.worker, &DownloadWorker::transferCompleted);
        run.finished = std::make_unique<QSignalSpy>(run.worker, &DownloadWorker::finished);
        run.thread.start();
    }

    void serveRelease(const QByteArray& body, LoopbackHttpServer::Answer answer = {})
    {
        answer.body = body;
        m_server->setAnswer(QStringLiteral("/B2BClient"), answer);
        m_server->setAnswer(QStringLiteral("/B2BClient.sig"), {200, m_keys.signatureFile(body)});
    }

    QUrl releaseUrl() const { return m_server->url(QStringLiteral("/B2BClient")); }

    static QByteArray release(int size)
    {
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        return data;
    }

    TestKeys m_keys;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_server;
    QString m_programPath;

private slots:
    void initTestCase() { m_keys = TestKeys::make(); }

    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_programPath = m_folder->filePath(QStringLiteral("B2BClient"));
        QVERIFY(writeAll(m_programPath, "OLD"));
        m_server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(m_server->listen());
    }

    void progressRule_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("contentLength");
        QTest::addColumn<QByteArray>("transferEncoding");
        QTest::addColumn<int>("expected"); // -1: the bar is left as it is

        QTest::newRow("half of a million") << 500000LL << 1000000LL << QByteArray() << 50;
        QTest::newRow("all of a million") << 1000000LL << 1000000LL << QByteArray() << 100;
        QTest::newRow("truncates") << 999999LL << 1000000LL << QByteArray() << 99;
        QTest::newRow("beyond 32 bits") << 3000000000LL << 6000000000LL << QByteArray() << 50;
        QTest::newRow("no length") << 500000LL << -1LL << QByteArray() << -1;
        QTest::newRow("zero length") << 0LL << 0LL << QByteArray() << -1;
        QTest::newRow("chunked") << 500000LL << 1000000LL << QByteArray("chunked") << -1;
        QTest::newRow("chunked in capitals") << 500000LL << 1000000LL << QByteArray("gzip, Chunked") << -1;
    }

    void progressRule()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, contentLength);
        QFETCH(QByteArray, transferEncoding);
        QFETCH(int, expected);
        QCOMPARE(DownloadWorker::progressPercent(received, contentLength, transferEncoding).value_or(-1),
                 expected);
    }

    void signatureLivesBesideTheDownload()
    {
        QCOMPARE(DownloadWorker::signatureUrl(QUrl(QStringLiteral("http://host/rel/B2BClient?v=2.73"))),
                 QUrl(QStringLiteral("http://host/rel/B2BClient.sig?v=2.73")));
    }

    void contentLengthMovesTheBarToHalfThenFull()
    {
        const QByteArray body = release(1000000);
        LoopbackHttpServer::Answer answer;
        answer.holdAfter = 500000;
        serveRelease(body, answer);
        QSignalSpy held(m_server.get(), &LoopbackHttpServer::held);

        Run run;
        start(run, releaseUrl(), m_keys.publicKey);
        QTRY_COMPARE_WITH_TIMEOUT(run.lastPercent(), 50, 20000);
        QCOMPARE(held.size(), 1);
        QVERIFY(run.completed->isEmpty());
        QCOMPARE(readAll(m_programPath), QByteArray("OLD"));

        m_server->resume();
        QTRY_COMPARE_WITH_TIMEOUT(run.finished->size(), 1, 20000);
        QCOMPARE(run.outcome(), Outcome::Installed);
        QCOMPARE(run.lastPercent(), 100);
        QCOMPARE(run.completed->size(), 1);
        QCOMPARE(readAll(m_programPath), body);
        QVERIFY(QFileInfo(m_programPath).isExecutable());
        QCOMPARE(folderEntries(m_folder->path()), QStringList{QStringLiteral("B2BClient")});
    }

    void chunkedAnswerInstallsButLeavesTheBarAtZero()
    {
        const QByteArray body = release(300000);
        LoopbackHttpServer::Answer answer;
        answer.chunked = true;
        serveRelease(body, answer);

        Run run;
        start(run, releaseUrl(), m_keys.publicKey);
        QTRY_COMPARE_WITH_TIMEOUT(run.finished->size(), 1, 20000);
        QCOMPARE(run.outcome(), Outcome::Installed);
        QVERIFY(run.progress->isEmpty());
        QCOMPARE(readAll(m_programPath), body);
    }

    // Whatever goes wrong, the program path keeps the old file and no stray file is left.
    void failureLeavesTheProgramAlone_data()
    {
        QTest::addColumn<LoopbackHttpServer::Answer>("program");
        QTest::addColumn<QByteArray>("signature"); // "" = the right one, "-" = none on the server
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<Outcome>("expected");
        QTest::addColumn<bool>("transferCompletes");

        const QByteArray body = release(20000);
        LoopbackHttpServer::Answer whole{200, body};
        LoopbackHttpServer::Answer notFound{404, "not found"};
        LoopbackHttpServer::Answer truncated{200, body};
        truncated.sendOnly = 5000;

        QTest::newRow("404") << notFound << QByteArray() << true << Outcome::DownloadFailed << false;
        QTest::newRow("truncated body")
            << truncated << QByteArray() << true << Outcome::DownloadFailed << false;
        QTest::newRow("signature of another file")
            << whole << m_keys.signatureFile("another file") << true << Outcome::SignatureInvalid << true;
        QTest::newRow("signature by another key")
            << whole << TestKeys::make().signatureFile(body) << true << Outcome::SignatureInvalid << true;
        QTest::newRow("no signature file")
            << whole << QByteArray("-") << true << Outcome::SignatureMissing << false;
        QTest::newRow("garbage signature file")
            << whole << QByteArray("not base64 at all") << true << Outcome::SignatureMissing << false;
        QTest::newRow("no public key") << whole << QByteArray() << false << Outcome::KeyMissing << false;
    }

    void failureLeavesTheProgramAlone()
    {
        QFETCH(LoopbackHttpServer::Answer, program);
        QFETCH(QByteArray, signature);
        QFETCH(bool, withKey);
        QFETCH(Outcome, expected);
        QFETCH(bool, transferCompletes);

        m_server->setAnswer(QStringLiteral("/B2BClient"), program);
        if (signature != "-") {
            const QByteArray text = signature.isEmpty() ? m_keys.signatureFile(release(20000)) : signature;
            m_server->setAnswer(QStringLiteral("/B2BClient.sig"), {200, text});
        }

        Run run;
        start(run, releaseUrl(), withKey ? m_keys.publicKey : QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(run.finished->size(), 1, 20000);
        QCOMPARE(run.outcome(), expected);
        QCOMPARE(run.completed->size(), transferCompletes ? 1 : 0);
        QCOMPARE(readAll(m_programPath), QByteArray("OLD"));
        QCOMPARE(folderEntries(m_folder->path()), QStringList{QStringLiteral("B2BClient")});
    }

    void refusesAddressesOtherThanHttp()
    {
        const QString local = m_folder->filePath(QStringLiteral("release"));
        QVERIFY(writeAll(local, "NEW"));
        QVERIFY(writeAll(local + QStringLiteral(".sig"), m_keys.signatureFile("NEW")));

        Run run;
        start(run, QUrl::fromLocalFile(local), m_keys.publicKey);
        QTRY_COMPARE_WITH_TIMEOUT(run.finished->size(), 1, 20000);
        QCOMPARE(run.outcome(), Outcome::DownloadFailed);
        QCOMPARE(readAll(m_programPath), QByteArray("OLD"));
    }
};

QTEST_GUILESS_MAIN(DownloadWorkerTest)
#include "tst_downloadworker.moc"
