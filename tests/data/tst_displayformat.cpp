/*
 * Checks how DisplayFormat turns numbers and dates into text from picture formats, printf-style
 * formats and date patterns. The number tests are tables of format, value and expected text, and
 * their results depend on the Turkish default locale set once before them.
 */
#include "displayformat.h"

#include <QTest>

class TestDisplayFormat : public QObject
{
    Q_OBJECT
private slots:
    // Turkish groups digits with a dot and uses a decimal comma. formatPrintf() takes no locale
    // argument, so its tests rely on this default.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void formatsFloats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("money") << "#,##0.00 TL" << 1234567.891 << "1.234.567,89 TL";
        QTest::newRow("money negative") << "#,##0.00 TL" << -5.0 << "-5,00 TL";
        // As a double, 2.675 is slightly below its decimal value, so plain rounding of the binary
        // number would give 2,67.
        QTest::newRow("half away from zero") << "#,##0.00" << 2.675 << "2,68";
        QTest::newRow("no leading zero") << "#.00 TL" << 0.5 << ",50 TL";
        QTest::newRow("no thousands") << "#.00 TL" << 1500.25 << "1500,25 TL";
        QTest::newRow("balance negative") << "#.00 TL" << -499.75 << "-499,75 TL";
        QTest::newRow("footer text") << "Toplam Tutar : #.00 TL" << 207.0 << "Toplam Tutar : 207,00 TL";
        QTest::newRow("two digits") << "0#.00" << 5.0 << "05,00";
        QTest::newRow("optional decimals") << "##.## Adet" << 3.0 << "3 Adet";
        QTest::newRow("optional decimals kept") << "##.## Adet" << 2.5 << "2,5 Adet";
        // Sections are split by semicolons: positive, negative, zero. A negative section brings
        // its own sign, so -3.5 shows as (3,50) without a minus.
        QTest::newRow("zero section") << "#,##0.00;-#,##0.00;Yok" << 0.0 << "Yok";
        QTest::newRow("negative section") << "#,##0.00;(#,##0.00)" << -3.5 << "(3,50)";
    }
    void formatsFloats()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(DisplayFormat::formatFloat(format, value, QLocale()), expected);
    }

    void formatsPrintfStyle_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("n") << "%2.2n" << 1234.5 << "1.234,50";
        QTest::newRow("m") << "%2.2m" << 1234.5 << "1.234,50 TL";
        QTest::newRow("d half away from zero") << "Toplam %-6d|" << -2.5 << "Toplam -3    |";
        // 1e20 does not fit a 64-bit integer, so a cast to one would lose the value.
        QTest::newRow("d beyond whole numbers") << "%d" << 1e20 << "100000000000000000000";
        // The precision is cut to 15 decimals, and the width in the next row to 255 characters.
        QTest::newRow("precision beyond a double") << "%.999999999f" << 0.5 << "0,500000000000000";
        QTest::newRow("width beyond a line") << "%1999999999d" << 7.0 << QString(254, u' ') + "7";
    }
    void formatsPrintfStyle()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(DisplayFormat::formatPrintf(format, value), expected);
    }

    void formatsDates()
    {
        const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 3));
        QCOMPARE(DisplayFormat::formatDateTime("dd.mm.yyyy", at), QString("07.03.2026"));
        QCOMPARE(DisplayFormat::formatDateTime("dd.mm.yyyy hh:nn", at), QString("07.03.2026 09:05"));
        // "mm" is the month after "dd" but the minute after "hh": 03 and 05 here.
        QCOMPARE(DisplayFormat::formatDateTime("dd/mm/yyyy hh:mm:ss", at), QString("07/03/2026 09:05:03"));
        QCOMPARE(DisplayFormat::formatValue("dd.mm.yyyy", QVariant("2026-03-07 09:05:03")),
                 QString("07.03.2026"));
    }
};

QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"
