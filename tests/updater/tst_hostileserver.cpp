#include "hostilerun.h"

#include <QHash>
#include <QTest>

Q_DECLARE_METATYPE(LoopbackHttpServer::Answer)
Q_DECLARE_METATYPE(HostileRun::Target)

// The whole updater against release servers that misbehave as broken and hostile ones do. In
// every case the dealer reads why in Turkish well within a minute (the deadlines of Update.ini
// are a few seconds here), the updater's memory stays bounded, its window keeps answering, and
// nothing installed is lost: the running client is not closed, the program file is the same,
// it is started again, and the folder holds nothing the run made (no lock, no aside copy, no
// part of a download).
class HostileServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        QSKIP("the running client stand-in is a copy of sleep(1), which Windows has not");
#endif
    }

    void theDealerLosesNothing_data()
    {
        QTest::addColumn<HostileRun::Target>("target");
        QTest::addColumn<LoopbackHttpServer::Answer>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");

        const QString notFetched = QStringLiteral("Güncelleştirme bilgisi alınamadı.");
        const QString timedOut = QStringLiteral("Güncelleştirme sunucusu zamanında yanıt vermedi.");
        const QString notDownloaded = QStringLiteral("Güncelleştirme indirilemedi.");
        const QString tooLong = QStringLiteral("sunucunun yanıtı 4096 bayttan büyük");
        const QString deadline = QStringLiteral("bu aşama 4 saniyede tamamlanamadı");
        // What the dealer reads for each server and the start of the detail after "Ayrıntı:".
        const QHash<QString, QStringList> expected{
            {"endless manifest", {notFetched, tooLong}},
            {"endless signature", {"Güncelleştirmenin imza dosyası alınamadı.", tooLong}},
            {"endless error page for the download", {notDownloaded, "sunucu HTTP 500 yanıtı verdi"}},
            {"manifest dripped", {timedOut, deadline}},
            {"download dripped", {timedOut, deadline}},
            {"silent server", {timedOut, "sunucu 2 saniyedir veri göndermiyor"}},
            // Of what the server sent before it closed, Qt may drop the part it had not passed on.
            {"truncated download",
             {notDownloaded, QStringLiteral("bağlantı %1 bayttan ").arg(HostileRun::releaseBytes)}},
            {"download larger than announced",
             {"İndirilen dosya, güncelleştirme bilgisinde bildirilen boyuttan büyük.",
              QStringLiteral("güncelleştirme bilgisindeki boyut %1 bayt").arg(HostileRun::releaseBytes)}}};
        for (const HostileRun::Case& hostile : HostileRun::hostileCases()) {
            QVERIFY(expected.contains(hostile.name));
            QTest::newRow(qPrintable(hostile.name))
                << hostile.target << hostile.answer << expected.value(hostile.name).at(0)
                << expected.value(hostile.name).at(1);
        }
    }

    void theDealerLosesNothing()
    {
        QFETCH(HostileRun::Target, target);
        QFETCH(LoopbackHttpServer::Answer, answer);
        QFETCH(QString, message);
        QFETCH(QString, detail);

        const HostileRun::Figures run = HostileRun(QStringLiteral(UPDATE_TEST_BINARY)).run(target, answer);
        QVERIFY2(run.ended, "the updater did not end within a minute");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.message.startsWith(message + " Güncelleştirme kurulmadı. Kullanmakta olduğunuz sürüm "
                                                  "yeniden başlatılacak."),
                 qPrintable(run.message));
        QVERIFY2(run.message.contains("\n\nAyrıntı: " + detail), qPrintable(run.message));

        // Bounded whatever the server sends: an endless body used to grow the updater by more
        // than a gigabyte a second. The window answered throughout (a frozen one shows gaps
        // of seconds).
        QVERIFY2(run.peakKiB > 0 && run.peakKiB < 256 * 1024, qPrintable(QString::number(run.peakKiB)));
        QVERIFY2(run.longestPauseMs >= 0 && run.longestPauseMs < 2000,
                 qPrintable(QString::number(run.longestPauseMs)));

        QVERIFY(run.clientRunning);
        QCOMPARE(run.program, run.oldProgram);
        QCOMPARE(run.started, QStringList{"<program>"});
        QCOMPARE(run.folder, (QStringList{"<program>", "Update", "Update.ini", "update-figures.txt",
                                          "update-messages.txt"}));
    }

    // The same road with a well-behaved server ends in the new release: the hostile cases
    // above fail for what the server does, not for the set-up.
    void aWellBehavedServerUpdates()
    {
        const HostileRun::Figures run =
            HostileRun(QStringLiteral(UPDATE_TEST_BINARY)).run(HostileRun::Target::None, {});
        QVERIFY(run.ended);
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        QCOMPARE(run.program, HostileRun::release());
        QVERIFY(!run.clientRunning);
        QCOMPARE(run.started, QStringList{"<program>"});
        QCOMPARE(run.folder,
                 (QStringList{"<program>", "<program>.dat", "Update", "Update.ini", "update-figures.txt"}));
    }
};

QTEST_GUILESS_MAIN(HostileServerTest)
#include "tst_hostileserver.moc"
