#include "hostilerun.h"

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
    void theDealerLosesNothing_data()
    {
        QTest::addColumn<HostileRun::Target>("target");
        QTest::addColumn<LoopbackHttpServer::Answer>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");

        using Answer = LoopbackHttpServer::Answer;
        const QString notFetched = QStringLiteral("Güncelleştirme bilgisi alınamadı.");
        const QString timedOut = QStringLiteral("Güncelleştirme sunucusu zamanında yanıt vermedi.");
        const QString notDownloaded = QStringLiteral("Güncelleştirme indirilemedi.");

        Answer endless{200, "program="};
        endless.endless = true;
        Answer endlessErrorPage{500, "<html>"};
        endlessErrorPage.endless = true;
        // A byte every 300 ms never lets the stall time (1 s) pass, only the deadline (2 s).
        Answer drip{200, QByteArray(4000, 'x')};
        drip.dripMs = 300;
        Answer dripDownload{200, HostileRun::release()};
        dripDownload.dripMs = 300;
        Answer silent{200, "program="};
        silent.holdAfter = 0;
        Answer truncated{200, HostileRun::release()};
        truncated.sendOnly = HostileRun::releaseBytes / 2;
        Answer larger{200, HostileRun::release()};
        larger.endless = true;

        QTest::newRow("endless manifest")
            << HostileRun::Target::Manifest << endless << notFetched << "sunucunun yanıtı 4096 bayttan büyük";
        QTest::newRow("endless signature")
            << HostileRun::Target::Signature << endless << "Güncelleştirmenin imza dosyası alınamadı."
            << "sunucunun yanıtı 4096 bayttan büyük";
        QTest::newRow("endless error page for the download")
            << HostileRun::Target::Program << endlessErrorPage << notDownloaded
            << "sunucu HTTP 500 yanıtı verdi";
        QTest::newRow("manifest dripped")
            << HostileRun::Target::Manifest << drip << timedOut << "bu aşama 2 saniyede tamamlanamadı";
        QTest::newRow("download dripped")
            << HostileRun::Target::Program << dripDownload << timedOut << "bu aşama 2 saniyede tamamlanamadı";
        QTest::newRow("silent server")
            << HostileRun::Target::Manifest << silent << timedOut << "sunucu 1 saniyedir veri göndermiyor";
        QTest::newRow("truncated download")
            << HostileRun::Target::Program << truncated
            << notDownloaded
            // Of what the server sent before it closed, Qt may drop the part it had not passed on.
            << QStringLiteral("bağlantı %1 bayttan ").arg(HostileRun::releaseBytes);
        QTest::newRow("download larger than announced")
            << HostileRun::Target::Program << larger
            << "İndirilen dosya, güncelleştirme bilgisinde bildirilen boyuttan büyük."
            << QStringLiteral("güncelleştirme bilgisindeki boyut %1 bayt").arg(HostileRun::releaseBytes);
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
