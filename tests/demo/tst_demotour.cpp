// The demo tour as scripts/demo.sh runs it without a display: a demo installation made by the
// demo set-up, then its start-tour.sh on a virtual display of its own, with the dealer's password
// on standard input. What counts is what the dealer would see: a picture of every main screen,
// in the order of the walk, and the basket lines the walk put into the ERP.
#include <QDir>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    // The tour chooses its own display; nothing of the test's offscreen platform may reach it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(480000)) {
        process.kill();
        process.waitForFinished();
    }
    Run result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// The screenshot files a run printed (absolute paths, at the end of their lines).
QStringList printedPictures(const QString& output)
{
    QStringList files;
    for (const QString& line : output.split(u'\n'))
        if (line.endsWith(QLatin1String(".png")) && line.contains(u'/'))
            files << line.mid(line.indexOf(u'/'));
    return files;
}

// The part of "NN-name.png" that says what the picture shows.
QString pictureName(const QString& file)
{
    return QFileInfo(file).completeBaseName().section(u'-', 1);
}

int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

class TestDemoTour : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString source = qEnvironmentVariable("B2B_SOURCE_DIR");
        const Run setup =
            run(QStringLiteral("bash"), {QDir(source).filePath(QStringLiteral("scripts/demo-setup.sh")),
                                         demo(), qEnvironmentVariable("B2B_BUILD_DIR")});
        QVERIFY2(setup.exitCode == 0, qPrintable(setup.err));
        const QRegularExpressionMatch dealer =
            QRegularExpression(QStringLiteral("Bayi kodu: (\\S+) Şifre: (\\S+)")).match(setup.out);
        QVERIFY2(dealer.hasMatch(), qPrintable(setup.out));
        m_dealer = dealer.captured(1);
        m_password = dealer.captured(2);
        QVERIFY(QFileInfo(tour()).isExecutable());
    }

    void walksTheMainScreensAndSavesAPictureOfEach()
    {
        const Run walk = run(QStringLiteral("bash"), {tour()}, m_password.toUtf8() + "\n");
        QVERIFY2(walk.exitCode == 0, qPrintable(walk.out + walk.err));

        const QStringList files = printedPictures(walk.out);
        QStringList names;
        for (const QString& file : files) {
            names << pictureName(file);
            QCOMPARE(QFileInfo(file).absolutePath(), QDir(demo()).filePath(QStringLiteral("screenshots")));
            const QImage picture(file);
            QVERIFY2(!picture.isNull(), qPrintable(file));
            QCOMPARE(picture.size(), QSize(1366, 768));
            // A black or single-coloured screen means the window was not on it.
            QVERIFY2(distinctColours(picture) > 50, qPrintable(file));
        }
        names.removeAll(QStringLiteral("banner"));
        const QStringList walked{"giris",
                                 "urun-arama",
                                 "urun-incele",
                                 "urun-gecmisi",
                                 "urun-gorseli",
                                 "hizli-siparis",
                                 "hizli-siparis-eklendi",
                                 "sepetim",
                                 "kampanya",
                                 "cari-hesap-ekstresi",
                                 "siparislerim",
                                 "banka-hesap-bilgileri",
                                 "oneri-sikayet",
                                 "ayarlar"};
        QCOMPARE(names, walked);
        QVERIFY(walk.out.contains(QStringLiteral("%1 screenshots in").arg(files.size())));
        QCOMPARE(QDir(QDir(demo()).filePath(QStringLiteral("screenshots"))).entryList({"*.png"}).size(),
                 files.size());

        // The inspection put two products into the dealer's basket in the ERP, the quick order
        // four more (three codes and an OEM number of the search results), each a product of its
        // own: the basket keeps one line per product, so a product put twice costs a line.
        QHash<QString, QString> put;
        const QRegularExpression into(QStringLiteral("^Into the basket: (\\S+) \\((.+)\\)$"),
                                      QRegularExpression::MultilineOption);
        for (auto match = into.globalMatch(walk.out); match.hasNext();) {
            const QRegularExpressionMatch line = match.next();
            QVERIFY2(!put.contains(line.captured(1)),
                     qPrintable(QStringLiteral("%1 was put into the basket by the %2 and again by the %3")
                                    .arg(line.captured(1), put.value(line.captured(1)), line.captured(2))));
            put.insert(line.captured(1), line.captured(2));
        }
        QCOMPARE(put.keys(QStringLiteral("product inspection")).size(), 2);
        QCOMPARE(put.keys(QStringLiteral("quick order")).size(), 4);
        QStringList expected = put.keys();
        expected.sort();
        QCOMPARE(basketProducts(), expected);
    }

    void aRefusedLoginStopsTheTourWithTheClientsMessage()
    {
        const Run walk = run(QStringLiteral("bash"), {tour()}, QByteArray("yanlis-sifre\n"));
        QCOMPARE(walk.exitCode, 1);
        QVERIFY2(walk.err.contains(QStringLiteral("Şifrenizi yanlış girdiniz. Lütfen Tekrar Deneyiniz.")),
                 qPrintable(walk.err));
        // The moment it stopped is kept for the reader; no screen after the login was reached.
        const QStringList files = printedPictures(walk.out + walk.err);
        QCOMPARE(files.size(), 2);
        QCOMPARE(pictureName(files.at(0)), QStringLiteral("giris"));
        QCOMPARE(pictureName(files.at(1)), QStringLiteral("hata"));
    }

private:
    QString demo() const { return m_root.filePath(QStringLiteral("demo")); }
    QString tour() const { return QDir(demo()).filePath(QStringLiteral("start-tour.sh")); }

    // The codes of the products in the demo dealer's basket in the ERP, sorted.
    QStringList basketProducts()
    {
        QStringList codes;
        {
            QSqlDatabase erp =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo-erp"));
            erp.setDatabaseName(QDir(demo()).filePath(QStringLiteral("erp/velmora.db")));
            if (erp.open()) {
                QSqlQuery query(erp);
                query.prepare(QStringLiteral("SELECT S.KOD FROM KRT_BASKET B JOIN STOK S ON S.ID = B.STOKID "
                                             "WHERE B.CARIID = (SELECT ID FROM CARI WHERE KOD = ?)"));
                query.addBindValue(m_dealer);
                if (query.exec())
                    while (query.next())
                        codes << query.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("demo-erp"));
        codes.sort();
        return codes;
    }

    QTemporaryDir m_root;
    QString m_dealer;
    QString m_password;
};

QTEST_GUILESS_MAIN(TestDemoTour)
#include "tst_demotour.moc"
