/*
 * Writes an Uninstall entry into the current user's registry, lets raiseRelease() look for it by
 * program folder, and reads back which version it then shows. Each access goes through entry(),
 * and cleanup() empties the key after every row, so a row sees only its own values.
 */
#include "installedprogramentry.h"

#include <QSettings>
#include <QTest>

// The user's Uninstall entry of the Windows installer, raised after an update: only the entry of
// this very program folder, however Windows writes its name.
class TestInstalledProgramEntry : public QObject
{
    Q_OBJECT

private slots:
    // An empty name removes the whole group; otherwise makesNoEntry() would find the values of an
    // earlier row.
    void cleanup() { entry().remove(QString()); }
    void raisesOnlyThisFoldersEntry_data();
    void raisesOnlyThisFoldersEntry();
    void makesNoEntry();

private:
    static constexpr auto key = "VelmoraRuvB2B-test";
    static QSettings entry()
    {
        // QSettings cannot be copied; returning it works because the object is built directly in
        // the caller.
        return QSettings(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
                QString::fromLatin1(key),
            QSettings::NativeFormat);
    }
};

void TestInstalledProgramEntry::raisesOnlyThisFoldersEntry_data()
{
    QTest::addColumn<QString>("installLocation");
    QTest::addColumn<bool>("raised");
    const QString folder = QStringLiteral("C:\\Users\\bayi\\AppData\\Local\\Programs\\Velmora Ruv B2B");
    QTest::newRow("as the installer writes it") << folder << true;
    QTest::newRow("other case, trailing separator") << folder.toUpper() + QLatin1Char('\\') << true;
    QTest::newRow("forward slashes") << QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')) << true;
    QTest::newRow("another installation") << QStringLiteral("D:\\Programs\\Velmora Ruv B2B") << false;
    // A shared beginning of the path is not enough for a match.
    QTest::newRow("a folder inside it") << folder + QStringLiteral("\\Temp") << false;
    QTest::newRow("no location") << QString() << false;
}

void TestInstalledProgramEntry::raisesOnlyThisFoldersEntry()
{
    QFETCH(QString, installLocation);
    QFETCH(bool, raised);
    {
        // The block ends the object, which writes its values out before raiseRelease() looks for
        // them.
        QSettings written = entry();
        written.setValue(QStringLiteral("DisplayVersion"), QStringLiteral("2.72"));
        // A null text leaves the value out altogether instead of writing an empty one.
        if (!installLocation.isNull())
            written.setValue(QStringLiteral("InstallLocation"), installLocation);
    }
    const QString programFolder = QStringLiteral("C:/Users/bayi/AppData/Local/Programs/Velmora Ruv B2B");
    QCOMPARE(InstalledProgramEntry::raiseRelease(QString::fromLatin1(key), programFolder,
                                                 *ReleaseNumber::parse(QStringLiteral("2.73"))),
             raised);
    // An entry that does not match must keep its 2.72.
    QCOMPARE(entry().value(QStringLiteral("DisplayVersion")).toString(),
             raised ? QStringLiteral("2.73") : QStringLiteral("2.72"));
}

void TestInstalledProgramEntry::makesNoEntry()
{
    QVERIFY(!InstalledProgramEntry::raiseRelease(QString::fromLatin1(key), QStringLiteral("C:/Programs/B2B"),
                                                 *ReleaseNumber::parse(QStringLiteral("2.73"))));
    // The failed call must not have created the key's values itself.
    QVERIFY(entry().childKeys().isEmpty());
}

QTEST_GUILESS_MAIN(TestInstalledProgramEntry)
#include "tst_installedprogramentry.moc"
