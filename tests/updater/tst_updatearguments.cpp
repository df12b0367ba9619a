/*
 * Checks how the words on the updater's command line become the title, paths and addresses an
 * update works with, and which words are refused. Each test hands a word list, an installation
 * folder and the updater's own name to the parser, then tests the result for truth before reading
 * anything from it. Qt Test runs a slot ending in _data first and then calls the slot of the same
 * name once per row, so column names and types must match the QFETCH lines. No test touches the
 * disk or the network.
 */
#include "updatearguments.h"

#include <QTest>

class UpdateArgumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void fourWordsGiveTitleAndPaths()
    {
        // The folder is passed without its closing slash on purpose: the paths below expect
        // "/opt/b2b" to become "/opt/b2b/" before the file name is joined to it.
        const auto arguments = UpdateArguments::parse(
            {"Velmora", "Ruv", "B2BClient", "http://updates.example/B2BClient"}, "/opt/b2b", "Update");
        QVERIFY(arguments);
        QCOMPARE(arguments->title(), QStringLiteral("Velmora Ruv B2B Güncellemesi"));
        QCOMPARE(arguments->folder(), QStringLiteral("/opt/b2b/"));
        QCOMPARE(arguments->programPath(), QStringLiteral("/opt/b2b/B2BClient"));
        QCOMPARE(arguments->backupPath(), QStringLiteral("/opt/b2b/B2BClient.dat"));
        // downloadUrl() keeps the announced address as given; programFileUrl(), tested below, is
        // the one that swaps in the client's own file name.
        QCOMPARE(arguments->downloadUrl(), QUrl(QStringLiteral("http://updates.example/B2BClient")));
    }

    // One announced address serves both systems: each updater takes its own client's file from
    // the folder the address names, and a row naming the Linux file still reaches it.
    void eachSystemFetchesItsOwnFileFromTheAnnouncedFolder_data()
    {
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("fetched");
        QTest::newRow("folder, Linux") << "http://h/b2b/"
                                       << "B2BClient"
                                       << "http://h/b2b/B2BClient";
        QTest::newRow("folder, Windows") << "http://h/b2b/"
                                         << "B2BClient.exe"
                                         << "http://h/b2b/B2BClient.exe";
        QTest::newRow("Linux file, Linux") << "http://h/b2b/B2BClient"
                                           << "B2BClient"
                                           << "http://h/b2b/B2BClient";
        QTest::newRow("Linux file, Windows") << "http://h/b2b/B2BClient"
                                             << "B2BClient.exe"
                                             << "http://h/b2b/B2BClient.exe";
        // What follows the last slash is replaced, not extended: "B2BClient.exe" gives way to
        // "B2BClient".
        QTest::newRow("Windows file, Linux") << "http://h/b2b/B2BClient.exe"
                                             << "B2BClient"
                                             << "http://h/b2b/B2BClient";
        // The address has no path at all, so the slash before the file name has to be supplied.
        QTest::newRow("server root") << "http://h:8080"
                                     << "B2BClient.exe"
                                     << "http://h:8080/B2BClient.exe";
        // The file name goes into the path, ahead of the query; appending it to the whole address
        // would give "?k=1B2BClient".
        QTest::newRow("query kept") << "http://h/get/?k=1"
                                    << "B2BClient"
                                    << "http://h/get/B2BClient?k=1";
    }

    void eachSystemFetchesItsOwnFileFromTheAnnouncedFolder()
    {
        QFETCH(QString, announced);
        QFETCH(QString, program);
        QFETCH(QString, fetched);
        const auto arguments =
            UpdateArguments::parse({"Velmora", "Ruv", program, announced}, "/opt/b2b", "Update");
        QVERIFY(arguments);
        QCOMPARE(arguments->programFileUrl(), QUrl(fetched));
    }

    void unusableWordsEndTheUpdater_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("only three") << QStringList{"Velmora", "Ruv", "B2BClient"};
        // Quoting turns four words into three, so this fails on the count.
        QTest::newRow("name quoted as one word")
            << QStringList{"Velmora Ruv", "B2BClient", "http://h/B2BClient"};
        QTest::newRow("empty address") << QStringList{"Velmora", "Ruv", "B2BClient", ""};
        QTest::newRow("empty first word") << QStringList{"", "Ruv", "B2BClient", "http://h/B2BClient"};
        QTest::newRow("file name with a folder")
            << QStringList{"Velmora", "Ruv", "../bin/B2BClient", "http://h/x"};
        QTest::newRow("windows folder") << QStringList{"Velmora", "Ruv", "..\\B2BClient", "http://h/x"};
        // This name holds no slash or backslash, so looking for separators alone would let it
        // through.
        QTest::newRow("parent folder") << QStringList{"Velmora", "Ruv", "..", "http://h/x"};
        // The updater is named "Update" here, so the refusal must hold regardless of case.
        QTest::newRow("the updater itself") << QStringList{"Velmora", "Ruv", "update", "http://h/x"};
    }

    void unusableWordsEndTheUpdater()
    {
        QFETCH(QStringList, words);
        QVERIFY(!UpdateArguments::parse(words, "/opt/b2b/", "Update"));
    }

    // The client never quotes, so an address with a blank arrives split; the first part is used.
    void wordsBeyondTheFourthAreIgnored()
    {
        const auto arguments = UpdateArguments::parse(
            {"Velmora", "Ruv", "B2BClient", "http://h/new", "release"}, "/opt/b2b/", "Update");
        QVERIFY(arguments);
        QCOMPARE(arguments->downloadUrl(), QUrl(QStringLiteral("http://h/new")));
    }
};

QTEST_GUILESS_MAIN(UpdateArgumentsTest)
#include "tst_updatearguments.moc"
