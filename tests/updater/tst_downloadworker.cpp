/*
 * Drives ReleaseCheck and DownloadWorker through real transfers and judges each run by its
 * finished signal and by what is left in a temporary folder; two tests call static functions
 * alone. Before each test row init() makes a new folder with an old program in it and a new
 * server. The test then sets the server's answers and starts a Run, which holds the thread and the
 * signal spies. A check fetches the manifest and its signature, while a download is handed its
 * manifest in the job and needs no check before it. Answers and spies must be in place before the
 * thread starts.
 */
#include "downloadworker.h"
#include "loopbackhttpserver.h"
#include "releasecheck.h"
#include "updatertestsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// QTest stores column values by their meta type, so the rows that carry a whole server answer need
// Answer declared before addColumn and QFETCH name it.
Q_DECLARE_METATYPE(LoopbackHttpServer::Answer)

// The release check and the download worker on their own thread, as the window runs them,
// against a loopback server that stands in for the distributor's release server.
class DownloadWorkerTest : public QObject
{
    Q_OBJECT

private:
    // One object on its thread with spies on its signals.
    struct Run
    {
        // Declared first and so destroyed last: the spies go before the thread object does.
        QThread thread;
        // This spy and completed stay null in a check run; startDownload() alone makes them, so
        // lastPercent() may be called only after it.
        std::unique_ptr<QSignalSpy> progress;
        std::unique_ptr<QSignalSpy> completed;
        std::unique_ptr<QSignalSpy> finished;

        ~Run()
        {
            // The thread must have ended before its QThread is destroyed, as Qt aborts the program
            // over a running one. Leaving the event loop emits QThread::finished, which deletes
            // the worker through deleteLater; after wait() the worker and whatever it cleans up
            // are gone. On a thread that was never started both calls return at once.
            thread.quit();
            thread.wait();
        }
        template <typename Worker> void start(Worker* worker)
        {
            // The worker can have no parent here, as moveToThread refuses an object with one.
            // Moving it first makes its start() run on the new thread instead of the test's.
            worker->moveToThread(&thread);
            QObject::connect(&thread, &QThread::started, worker, &Worker::start);
            QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
            // The spy is attached while the thread is still idle, so that even a run that ends at
            // once, such as a missing key, is recorded. That is why starting the thread is left to
            // the caller.
            finished = std::make_unique<QSignalSpy>(worker, &Worker::finished);
        }
        // Needs a finished signal already received, since first() on an empty spy is invalid; the
        // tests wait for size 1 beforehand.
        UpdateOutcome outcome() const { return finished->first().at(0).value<UpdateOutcome>(); }
        QString detail() const { return finished->first().at(1).toString(); }
        // The third argument depends on the worker: a file path from DownloadWorker, a
        // ReleaseManifest from ReleaseCheck. This accessor therefore suits download runs only.
        QString downloadedFile() const { return finished->first().at(2).toString(); }
        int lastPercent() const { return progress->isEmpty() ? 0 : progress->last().at(0).toInt(); }
    };

    ReleaseCheck::Job checkJob() const
    {
        // A job that passes as it stands: 2.73 is served against the installed 2.72, and 20000
        // bytes lie far below the limit of 4 MiB. checkRefuses() spoils one thing at a time, so
        // each refusal has one cause.
        ReleaseCheck::Job job;
        job.url = releaseUrl();
        job.folder = m_folder->path();
        job.programName = QStringLiteral("B2BClient");
        job.publicKey = m_keys.publicKey;
        job.installedRelease = ReleaseNumber::parse(QStringLiteral("2.72"));
        job.maximumBytes = 4 * 1024 * 1024;
        job.deadlineMs = 3000;
        job.stallMs = 1000;
        return job;
    }

    void startCheck(Run& run, const ReleaseCheck::Job& job)
    {
        run.start(new ReleaseCheck(job));
        // From here the worker runs at the same time as the test, so the job and the server's
        // answers must be complete by now.
        run.thread.start();
    }

    void startDownload(Run& run, const QByteArray& release)
    {
        DownloadWorker::Job job;
        job.url = releaseUrl();
        job.programPath = m_programPath;
        // The manifest describes the bytes passed in, whatever the server is set to send; the
        // failure tests rest on that difference. The result of parse() is dereferenced unchecked,
        // so manifestOf() has to yield a valid manifest.
        job.manifest = *ReleaseManifest::parse(
            TestKeys::manifestOf(QStringLiteral("B2BClient"), QStringLiteral("2.73"), release));
        job.deadlineMs = 3000;
        job.stallMs = 1000;
        auto* worker = new DownloadWorker(job);
        run.start(worker);
        // These two spies need the concrete worker type and so are made here instead of in
        // Run::start(), but still before the thread runs, or the first progress signals could be
        // missed.
        run.progress = std::make_unique<QSignalSpy>(worker, &DownloadWorker::progressChanged);
        run.completed = std::make_unique<QSignalSpy>(worker, &DownloadWorker::transferCompleted);
        run.thread.start();
    }

    void serveRelease(const QByteArray& body, const LoopbackHttpServer::Answer& answer = {})
    {
        // Call this before any setAnswer() that is to spoil one of the published addresses, so
        // that the spoiled answer is the one that stays.
        m_keys.publish(*m_server, QStringLiteral("/B2BClient"), QStringLiteral("B2BClient"),
                       QStringLiteral("2.73"), body, answer);
    }

    QUrl releaseUrl() const { return m_server->url(QStringLiteral("/B2BClient")); }

    static QByteArray release(int size)
    {
        // The bytes depend on the size alone, so separate calls give equal data to serve, to sign
        // and to compare. The term i / 251 keeps the pattern from repeating every 256 bytes: byte
        // 0 is 0, but byte 256 is (1792 + 1) & 0xFF = 1. A block lost or written twice thus
        // changes the content.
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        return data;
    }

    // Made once in initTestCase() and shared by the tests, unlike the folder and the server below,
    // which init() replaces before each row so that no file or answer carries over.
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
        // The marker differs from every release body, so a later read of "OLD" proves that the
        // program file was not replaced.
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

        // 500000 * 100 / 1000000 = 50.
        QTest::newRow("half of a million") << 500000LL << 1000000LL << QByteArray() << 50;
        QTest::newRow("all of a million") << 1000000LL << 1000000LL << QByteArray() << 100;
        // 99.9999 percent is cut to 99, so the bar shows 100 only once the last byte is there.
        QTest::newRow("truncates") << 999999LL << 1000000LL << QByteArray() << 99;
        // Both numbers exceed a signed 32-bit integer, and the length even an unsigned one, so the
        // calculation has to stay in 64 bits throughout.
        QTest::newRow("beyond 32 bits") << 3000000000LL << 6000000000LL << QByteArray() << 50;
        QTest::newRow("no length") << 500000LL << -1LL << QByteArray() << -1;
        // Without an answer of its own, a length of zero would mean a division by zero.
        QTest::newRow("zero length") << 0LL << 0LL << QByteArray() << -1;
        // A chunked transfer gives no percentage even if a length is stated beside it; the next
        // row adds that the coding may stand in a list and in any case.
        QTest::newRow("chunked") << 500000LL << 1000000LL << QByteArray("chunked") << -1;
        QTest::newRow("chunked in capitals") << 500000LL << 1000000LL << QByteArray("gzip, Chunked") << -1;
    }

    void progressRule()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, contentLength);
        QFETCH(QByteArray, transferEncoding);
        QFETCH(int, expected);
        // An empty result becomes -1, which cannot be mistaken for a percentage.
        QCOMPARE(DownloadWorker::progressPercent(received, contentLength, transferEncoding).value_or(-1),
                 expected);
    }

    void manifestAndSignatureLiveBesideTheDownload()
    {
        // The suffix belongs to the path and goes before the query. Added to the end of the whole
        // address it would give "?v=2.73.manifest" and ask for the program file again.
        const QUrl release(QStringLiteral("http://host/rel/B2BClient?v=2.73"));
        QCOMPARE(ReleaseCheck::manifestUrl(release),
                 QUrl(QStringLiteral("http://host/rel/B2BClient.manifest?v=2.73")));
        QCOMPARE(ReleaseCheck::signatureUrl(release),
                 QUrl(QStringLiteral("http://host/rel/B2BClient.sig?v=2.73")));
    }

    void checkPassesTheDistributorsNewerRelease()
    {
        serveRelease(release(20000));
        Run run;
        startCheck(run, checkJob());
        // The 20 seconds are only a guard for the test; the job's own deadline of 3 seconds ends a
        // run long before.
        QTRY_COMPARE_WITH_TIMEOUT(run.finished->size(), 1, 20000);
        QCOMPARE(run.outcome(), UpdateOutcome::Verified);
        const auto manifest = run.finished->first().at(2).value<ReleaseManifest>();
        QCOMPARE(manifest.release().text(), QStringLiteral("2.73"));
        QVERIFY(manifest.describes(release(20000)));
        // The check never fetches the program file itself.
        QCOMPARE(readAll(m_programPath), QByteArray("OLD"));
    }

    // Each reason to refuse a release is found before any program is closed.
    void checkRefuses_data()
    {
        // Each text here is a key for the chain of conditions in checkRefuses(). A key with no
        // branch there leaves a valid release, and its row fails because the check passes.
        QTest::addColumn<QString>("change");
        QTest::addColumn<UpdateOutcome>("expected");

        QTest::newRow("no public key") << "no key" << UpdateOutcome::KeyMissing;
        QTest::newRow("no installed release") << "no installed" << UpdateOutcome::InstalledReleaseUnknown;
        QTest::newRow("a local file as address") << "file address" << UpdateOutcome::AddressInvalid;
        QTest::newRow("an address without host") << "no host" << UpdateOutcome::AddressInvalid;
        QTest::newRow("folder takes no files") << "no folder" << UpdateOutcome::FolderNotWritable;
        QTest::newRow("no manifest (signature of the file only)")
            << "no manifest" << UpdateOutcome::ManifestUnavailable;
        // The endless answers are expected to fail as unavailable or missing, not as TimedOut: the
        // amount received has to end them before the deadline does.
        QTest::newRow("endless manifest") << "endless manifest" << UpdateOutcome::ManifestUnavailable;
        QTest::newRow("manifest too long for one") << "long manifest" << UpdateOutcome::ManifestUnavailable;
        QTest::newRow("endless error page for the manifest")
            << "endless error page" << UpdateOutcome::ManifestUnavailable;
        QTest::newRow("manifest dripped a byte at a time") << "drip" << UpdateOutcome::TimedOut;
        // Nothing of the body arrives, so the stall time of 1 second runs out first, whereas the
        // dripped manifest lasts until the deadline of 3 seconds.
        QTest::newRow("silent server") << "silent" << UpdateOutcome::TimedOut;
        QTest::newRow("endless signature") << "endless signature" << UpdateOutcome::SignatureMissing;
        QTest::newRow("no signature file") << "no signature" << UpdateOutcome::SignatureMissing;
        // Text that cannot be read as a signature counts as missing; SignatureInvalid is kept for
        // a readable signature that does not fit the manifest or the key.
        QTest::newRow("garbage signature file") << "garbage signature" << UpdateOutcome::SignatureMissing;
        QTest::newRow("manifest signed by another key") << "other key" << UpdateOutcome::SignatureInvalid;
        // The server sends a manifest for 2.74 beside the signature made for the one of 2.73.
        QTest::newRow("manifest changed after signing") << "changed" << UpdateOutcome::SignatureInvalid;
        QTest::newRow("signed text that is no manifest")
            << "not a manifest" << UpdateOutcome::ManifestInvalid;
        QTest::newRow("release of another program") << "other program" << UpdateOutcome::WrongProgram;
        QTest::newRow("the installed release again") << "same release" << UpdateOutcome::NotNewer;
        QTest::newRow("an older signed release") << "older release" << UpdateOutcome::NotNewer;
        // The limit is set to 19999 for a body of 20000 bytes, one byte too few.
        QTest::newRow("larger than any release") << "too large" << UpdateOutcome::TooLarge;
    }

    void checkRefuses()
    {
        QFETCH(QString, change);
        QFETCH(UpdateOutcome, expected);

        const QByteArray body = release(20000);
        serveRelease(body);
        ReleaseCheck::Job job = checkJob();
        // Replaces the manifest and its signature together. The signature then holds, and the
        // refusal has to come from what the manifest says.
        const auto serveSigned = [&](const QByteArray& manifest) {
            m_server->setAnswer("/B2BClient.manifest", {200, manifest});
            m_server->setAnswer("/B2BClient.sig", {200, m_keys.signatureFile(manifest)});
        };
        // For "no folder" the job gets the path of a regular file as its folder. No user can
        // create a file inside that, root included, whereas permission bits would not stop a test
        // run as root.
        if (change == "no key")
            job.publicKey.clear();
        else if (change == "no installed")
            job.installedRelease.reset();
        else if (change == "file address")
            job.url = QUrl::fromLocalFile(m_programPath);
        else if (change == "no host")
            job.url = QUrl(QStringLiteral("http:///B2BClient"));
        else if (change == "no folder")
            job.folder = m_programPath;
        else if (change == "no manifest")
            m_server->setAnswer("/B2BClient.manifest", {404, "not found"});
        else if (change == "no signature")
            m_server->setAnswer("/B2BClient.sig", {404, "not found"});
        else if (change == "endless manifest" || change == "endless signature" ||
                 change == "endless error page") {
            // The error page differs from the endless manifest in its status alone: 500 must not
            // lead to reading the body without limit either.
            LoopbackHttpServer::Answer endless{change == "endless error page" ? 500 : 200,
                                               "program=B2BClient\n"};
            endless.endless = true;
            m_server->setAnswer(change == "endless signature" ? "/B2BClient.sig" : "/B2BClient.manifest",
                                endless);
        } else if (change == "long manifest")
            m_server->setAnswer("/B2BClient.manifest",
                                {200, QByteArray(ReleaseManifest::maximumTextBytes + 1, 'x')});
        else if (change == "drip" || change == "silent") {
            LoopbackHttpServer::Answer slow{200, TestKeys::manifestOf("B2BClient", "2.73", body)};
            // A byte every 200 ms keeps the stall time (1 s) away but not the deadline (3 s).
            if (change == "drip")
                slow.dripMs = 200;
            else
                slow.holdAfter = 0;
            m_server->setAnswer("/B2BClient.manifest", slow);
        } else if (change == "garbage signature")
            m_server->setAnswer("/B2BClient.sig", {200, "not base64 at all"});
        else if (change == "other key")
            m_server->setAnswer(
                "/B2BClient.sig",
                {200, TestKeys::make().signatureFile(TestKeys::manifestOf("B2BClient", "2.73", body))});
        else if (change == "changed")
            m_server->setAnswer("/B2BClient.manifest",
                                {200, TestKeys::manifestOf("B2BClient", "2.74", body)});
        else if (change == "not a manifest")
            serveSigned("release=2.73\n");
        else if (change == "other program")
            serveSigned(TestKeys::manifestOf("Update", "2.73", body));
        else if (change == "same release")
            serveSigned(TestKeys::manifestOf("B2BClient", "2.72", body));
        else if (change == "older release")
            serveSigned(TestKeys::manifestOf("B2BClient", "2.71", body));
        else if (change == "too large")
            job.maximumBytes = body.size() - 1;

        Run run;
        startCheck(run, job);
        QTRY_COMPARE_WITH_TIMEOUT(run.finished->size(), 1, 20000);
        QCOMPARE(run.outcome(), expected);
        // A refused check leaves no file behind, neither a manifest or signature nor anything from
        // finding out whether the folder can be written.
        QCOMPARE(folderEntries(m_folder->path()), QStringList{QStringLiteral("B2BClient")});
    }

    void contentLengthMovesTheBarToHalfThenFull()
    {
        const QByteArray body = release(1000000);
        LoopbackHttpServer::Answer answer;
        // Half of the 1000000 bytes, so the bar has to stand at exactly 50 while the server waits.
        answer.holdAfter = 500000;
        serveRelease(body, answer);
        QSignalSpy held(m_server.get(), &LoopbackHttpServer::held);

        Run run;
        startDownload(run, body);
        // The server stays silent from here until resume(), so the checks in between must take
        // less than the stall time of 1 second, or the run would end as TimedOut.
        QTRY_COMPARE_WITH_TIMEOUT(run.lastPercent(), 50, 20000);
        QCOMPARE(held.size(), 1);
        QVERIFY(run.completed->isEmpty());
        QCOMPARE(readAll(m_programPath), QByteArray("OLD"));

        // Sends the second half; the state while held had to be read before this call.
        m_server->resume();
        QTRY_COMPARE_WITH_TIMEOUT(run.finished->size(), 1, 20000);
        QCOMPARE(run.outcome(), UpdateOutcome::Downloaded);
        QCOMPARE(run.lastPercent(), 100);
        QCOMPARE(run.completed->size(), 1);
        // The verified file waits beside the program, which is not touched before the window
        // has closed the running copies.
        QCOMPARE(readAll(m_programPath), QByteArray("OLD"));
        QCOMPARE(readAll(run.downloadedFile()), body);
        // Being in the program's own folder, the download is on the same file system, where a
        // later rename needs no copying.
        QCOMPARE(QFileInfo(run.downloadedFile()).absolutePath(), m_folder->path());
        // The lists are compared in order, and the download's name is expected ahead of B2BClient.
        QCOMPARE(folderEntries(m_folder->path()),
                 (QStringList{QFileInfo(run.downloadedFile()).fileName(), QStringLiteral("B2BClient")}));
    }

    void chunkedAnswerInstallsButLeavesTheBarAtZero()
    {
        const QByteArray body = release(300000);
        LoopbackHttpServer::Answer answer;
        answer.chunked = true;
        serveRelease(body, answer);

        Run run;
        startDownload(run, body);
        QTRY_COMPARE_WITH_TIMEOUT(run.finished->size(), 1, 20000);
        QCOMPARE(run.outcome(), UpdateOutcome::Downloaded);
        // No progress signal may come at all. lastPercent() could not show this, as it returns 0
        // both for no signal and for a signal of 0.
        QVERIFY(run.progress->isEmpty());
        QCOMPARE(readAll(run.downloadedFile()), body);
    }

    // Whatever goes wrong, the program path keeps the old file, no part of the download is
    // left, and the reason reaches the dealer in Turkish.
    void failureLeavesTheProgramAlone_data()
    {
        // The answer stands in for the program file alone. An empty detail means that the run must
        // give none, and transferCompletes tells whether transferCompleted is expected before the
        // failure.
        QTest::addColumn<LoopbackHttpServer::Answer>("program");
        QTest::addColumn<UpdateOutcome>("expected");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("transferCompletes");

        const QByteArray body = release(20000);
        LoopbackHttpServer::Answer truncated{200, body};
        // The server breaks off after 5000 of the 20000 bytes, a quarter of the file.
        truncated.sendOnly = 5000;
        LoopbackHttpServer::Answer endless{200, body};
        endless.endless = true;
        LoopbackHttpServer::Answer endlessErrorPage{404, "not found"};
        endlessErrorPage.endless = true;
        LoopbackHttpServer::Answer drip{200, body};
        drip.dripMs = 200;
        LoopbackHttpServer::Answer silent{200, body};
        silent.holdAfter = 100;
        QByteArray changed = body;
        // Flips the lowest bit of one byte, 0xBC to 0xBD, and leaves the size as it was, so that
        // nothing but a comparison of the content can notice.
        changed[100] = static_cast<char>(changed[100] ^ 0x01);

        QTest::newRow("404") << LoopbackHttpServer::Answer{404, "not found"} << UpdateOutcome::DownloadFailed
                             << "sunucu HTTP 404 yanıtı verdi" << false;
        QTest::newRow("endless error page")
            << endlessErrorPage << UpdateOutcome::DownloadFailed << "sunucu HTTP 404 yanıtı verdi" << false;
        QTest::newRow("truncated body")
            << truncated << UpdateOutcome::DownloadFailed
            << "bağlantı 20000 bayttan 5000 bayt alındıktan sonra kesildi" << false;
        // This answer is complete in itself with its 5000 bytes, so the 20000 in the message can
        // only come from the manifest.
        QTest::newRow("a shorter file than signed")
            << LoopbackHttpServer::Answer{200, body.left(5000)} << UpdateOutcome::DownloadFailed
            << "bağlantı 20000 bayttan 5000 bayt alındıktan sonra kesildi" << false;
        // The one row in which the transfer completes: the size is right, and the mismatch shows
        // only afterwards.
        QTest::newRow("another file of the same size")
            << LoopbackHttpServer::Answer{200, changed} << UpdateOutcome::FileMismatch << "" << true;
        // Four bytes over the signed 20000 are enough to be refused.
        QTest::newRow("larger than the manifest says")
            << LoopbackHttpServer::Answer{200, body + "MORE"} << UpdateOutcome::DownloadTooLarge
            << "güncelleştirme bilgisindeki boyut 20000 bayt" << false;
        QTest::newRow("endless body") << endless << UpdateOutcome::DownloadTooLarge
                                      << "güncelleştirme bilgisindeki boyut 20000 bayt" << false;
        // At 200 ms a byte the file would take 4000 seconds. No single pause reaches the stall
        // time, so the deadline has to end it.
        QTest::newRow("dripped a byte at a time")
            << drip << UpdateOutcome::TimedOut << "bu aşama 3 saniyede tamamlanamadı" << false;
        QTest::newRow("silent half way")
            << silent << UpdateOutcome::TimedOut << "sunucu 1 saniyedir veri göndermiyor" << false;
    }

    void failureLeavesTheProgramAlone()
    {
        QFETCH(LoopbackHttpServer::Answer, program);
        QFETCH(UpdateOutcome, expected);
        QFETCH(QString, detail);
        QFETCH(bool, transferCompletes);

        m_server->setAnswer(QStringLiteral("/B2BClient"), program);
        Run run;
        // The manifest stays that of the proper 20000 bytes, whichever answer the row has set.
        startDownload(run, release(20000));
        QTRY_COMPARE_WITH_TIMEOUT(run.finished->size(), 1, 20000);
        QCOMPARE(run.outcome(), expected);
        // Compares the beginning only, so a message may go on after the expected words; where none
        // are expected, any text at all is an error.
        QVERIFY2(detail.isEmpty() ? run.detail().isEmpty() : run.detail().startsWith(detail),
                 qPrintable(run.detail()));
        QVERIFY(run.downloadedFile().isEmpty());
        QCOMPARE(run.completed->size(), transferCompletes ? 1 : 0);
        QCOMPARE(readAll(m_programPath), QByteArray("OLD"));
        QCOMPARE(folderEntries(m_folder->path()), QStringList{QStringLiteral("B2BClient")});
    }

    // Qt's own texts for a failed connection are English; the dealer reads Turkish ones.
    void networkFailuresReadInTurkish_data()
    {
        QTest::addColumn<LoopbackHttpServer::Answer>("program");
        QTest::addColumn<QString>("detail");

        LoopbackHttpServer::Answer loop{302, "moved"};
        // The address redirects to itself, so the run ends only when the limit on redirects is
        // reached.
        loop.headers = "Location: /B2BClient\r\n";
        LoopbackHttpServer::Answer closed;
        closed.closeAtOnce = true;
        QTest::newRow("redirected without end") << loop << "sunucu çok fazla yönlendirme yaptı";
        QTest::newRow("closed before answering") << closed << "sunucu bağlantıyı beklenmedik biçimde kapattı";
    }

    void networkFailuresReadInTurkish()
    {
        QFETCH(LoopbackHttpServer::Answer, program);
        QFETCH(QString, detail);
        m_server->setAnswer(QStringLiteral("/B2BClient"), program);
        Run run;
        startDownload(run, release(20000));
        QTRY_COMPARE_WITH_TIMEOUT(run.finished->size(), 1, 20000);
        QCOMPARE(run.outcome(), UpdateOutcome::DownloadFailed);
        // Compared in full: the Turkish text, then the requested address in brackets. An added
        // English text from Qt would fail here.
        QCOMPARE(run.detail(), detail + " (" + releaseUrl().toString() + ")");
    }

    // The dealer's cancel ends the worker with its thread: the partial file goes with it (where
    // the system allows, it never even had a name in the folder).
    void workerEndedHalfWayLeavesNoFile()
    {
        const QByteArray body = release(1000000);
        LoopbackHttpServer::Answer answer;
        // resume() is never called, so the download cannot finish before the worker is taken away.
        answer.holdAfter = 500000;
        serveRelease(body, answer);
        {
            // The inner block is the cancel: at its end ~Run() stops the thread and waits until
            // the worker is deleted. The folder is therefore listed after the block, when no
            // worker can still hold a file.
            Run run;
            startDownload(run, body);
            QTRY_COMPARE_WITH_TIMEOUT(run.lastPercent(), 50, 20000);
        }
        QCOMPARE(folderEntries(m_folder->path()), QStringList{QStringLiteral("B2BClient")});
    }
};

// No window is involved, so a QCoreApplication is enough; its event loop is what the waiting
// macros run while signals arrive.
QTEST_GUILESS_MAIN(DownloadWorkerTest)
#include "tst_downloadworker.moc"
