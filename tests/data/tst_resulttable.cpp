/*
 * Fills ResultTable columns cell by cell, reads the cells back and compares them with what went
 * in. A row is built by appending one value to each column and then calling endRow, while at,
 * isNull and set address a finished cell by row first and column second. Values go in through
 * appendValue as variants, or through appendReal and appendUtf8 without one, and both ways are
 * read through the same at. The storage a column ends in is checked as well, since it depends on
 * the mix of values the column has met.
 */
#include "resulttable.h"

#include <QTest>

// A result's columns keep their values compactly, and every value must read back as the driver
// gave it: type, text, null.
class TestResultTable : public QObject
{
    Q_OBJECT
private slots:
    void valuesReadBackAsGiven_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("storage");
        const auto numbers = int(ResultColumn::Storage::Numbers);
        const auto moments = int(ResultColumn::Storage::Moments);
        const auto texts = int(ResultColumn::Storage::Texts);
        const auto variants = int(ResultColumn::Storage::Variants);
        // Whole numbers and reals share one storage, yet each must keep its own type: 100.0 has to
        // come back as a double, not as the integer 100. The large negative value is -2^40, which
        // does not fit in 32 bits.
        QTest::newRow("whole numbers and reals, nulls between")
            << QVariantList{qlonglong(7), QVariant(), 2.5, qlonglong(-1099511627776), 100.0, QVariant()}
            << numbers;
        // Leading nulls must not settle the storage; the 3 that follows does, and the two rows
        // before it still read as null.
        QTest::newRow("nulls before the first value")
            << QVariantList{QVariant(), QVariant(), qlonglong(3)} << numbers;
        // The exact text has to survive, so ".000" may not be dropped as if it were the plain
        // seconds form. 2026-02-30 is no calendar day, but the column stays in Moments and must
        // return it unchanged.
        QTest::newRow("moments in the drivers' three forms")
            << QVariantList{QStringLiteral("2026-03-01 00:00:00"),
                            QStringLiteral("1899-12-30 13:45:07"),
                            QVariant(),
                            QStringLiteral("2026-12-31 23:59:59.000"),
                            QStringLiteral("2026-12-31 23:59:59.125"),
                            QStringLiteral("2026-02-30")}
            << moments;
        // A date alone still fits Moments, as the row above shows; the form with "T" does not. The
        // whole column is then expected in Texts, with the earlier moments reading back as the
        // same strings.
        QTest::newRow("a moment column that meets another text")
            << QVariantList{QStringLiteral("2026-03-01 00:00:00"), QVariant(), QStringLiteral("2026-03-01"),
                            QStringLiteral("2026-03-01T00:00:00"), QStringLiteral("2026-03-01 00:00:00")}
            << texts;
        // The empty string is a valid value and must stay distinct from the null two rows below
        // it.
        QTest::newRow("texts, repeated, empty and Turkish")
            << QVariantList{QStringLiteral("Gelen Havale"),    QString(""),
                            QStringLiteral("Gelen Havale"),    QVariant(),
                            QStringLiteral("ŞİŞLİ ÇAĞRI ÖĞÜ"), QStringLiteral("Gelen Havale")}
            << texts;
        // The text "12" and the number 12 must not merge into one type, hence Variants.
        QTest::newRow("texts and numbers in one column")
            << QVariantList{QStringLiteral("12"), qlonglong(12), QVariant(), 1.5, QStringLiteral("x")}
            << variants;
        QTest::newRow("pictures") << QVariantList{QByteArray("\xff\xd8jpeg", 6), QVariant()} << variants;
    }
    void valuesReadBackAsGiven()
    {
        QFETCH(QVariantList, values);
        QFETCH(int, storage);
        ResultTable table;
        table.addColumn(QStringLiteral("A"));
        for (const QVariant& value : values) {
            table.column(0).appendValue(value);
            table.endRow();
        }
        QCOMPARE(int(table.column(0).storage()), storage);
        for (int row = 0; row < values.size(); ++row) {
            const QVariant kept = table.at(row, 0);
            // QVariant equality converts between numeric types, so 100.0 equals an integer 100;
            // only the type check tells them apart.
            QCOMPARE(kept.typeId(), values[row].typeId());
            QCOMPARE(kept, values[row]);
            QCOMPARE(table.isNull(row, 0), !values[row].isValid());
        }
    }

    // The stand-in hands its texts over as UTF-8 bytes; many rows, many blocks of text.
    void manyTextsAcrossBlocks()
    {
        ResultTable table;
        table.addColumn(QStringLiteral("CODE"));
        table.addColumn(QStringLiteral("GROUP"));
        const int rows = 200000;
        const QByteArray longText(3 << 20, 'x'); // longer than a block
        for (int row = 0; row < rows; ++row) {
            // The size passed on counts bytes, not characters: "-ÇĞ" is three characters but five
            // bytes. Both buffers die at the end of each pass, so the reads after the loop need
            // the table to hold its own copy.
            const QByteArray code = row == 1000 ? longText : "KOD-" + QByteArray::number(row) + "-ÇĞ";
            table.column(0).appendUtf8(code.constData(), code.size());
            const QByteArray group = "GRUP " + QByteArray::number(row % 7);
            table.column(1).appendUtf8(group.constData(), group.size());
            table.endRow();
        }
        // Samples both ends, the middle, and the rows on either side of the 3 MiB text, where a
        // wrong offset after the oversized value would show.
        for (int row : {0, 999, 1000, 1001, rows / 2, rows - 1}) {
            const QString code =
                row == 1000 ? QString::fromLatin1(longText) : QStringLiteral("KOD-%1-ÇĞ").arg(row);
            QCOMPARE(table.at(row, 0).toString(), code);
            QCOMPARE(table.at(row, 1).toString(), QStringLiteral("GRUP %1").arg(row % 7));
        }
    }

    // Edits and calculated fields write into a filled column; a value of another kind keeps the
    // column's other values as they were.
    void setAfterFilling()
    {
        ResultTable table;
        table.addColumn(QStringLiteral("TUTAR"));
        table.addColumn(QStringLiteral("TARIH"));
        for (int row = 0; row < 3; ++row) {
            table.column(0).appendReal(row + 0.5);
            const QByteArray day = QByteArray("2026-01-0") + char('1' + row) + " 00:00:00";
            table.column(1).appendUtf8(day.constData(), day.size());
            table.endRow();
        }
        // A column added after three finished rows must already answer for them, as null until
        // set.
        table.addColumn(QStringLiteral("TOTAL"));
        QVERIFY(table.isNull(2, 2));
        table.set(2, 2, 9.75);
        table.set(0, 0, QVariant());
        table.set(1, 0, qlonglong(4));
        // This text is no moment, so the column has to change its storage while rows 0 and 2 keep
        // their timestamps letter for letter.
        table.set(1, 1, QStringLiteral("dün"));
        QCOMPARE(table.at(0, 0), QVariant());
        QCOMPARE(table.at(1, 0), QVariant(qlonglong(4)));
        QCOMPARE(table.at(2, 0), QVariant(2.5));
        QCOMPARE(table.at(0, 1), QVariant(QStringLiteral("2026-01-01 00:00:00")));
        QCOMPARE(table.at(1, 1), QVariant(QStringLiteral("dün")));
        QCOMPARE(table.at(2, 1), QVariant(QStringLiteral("2026-01-03 00:00:00")));
        QCOMPARE(table.at(2, 2), QVariant(9.75));
        QCOMPARE(table.at(1, 2), QVariant());
        // A second change of kind in the same column: the date must return as a QDate, not as
        // text, and "dün" from the earlier change must survive it.
        table.set(0, 1, QDate(2026, 5, 1));
        QCOMPARE(table.at(0, 1), QVariant(QDate(2026, 5, 1)));
        QCOMPARE(table.at(1, 1), QVariant(QStringLiteral("dün")));
    }
};

QTEST_GUILESS_MAIN(TestResultTable)
#include "tst_resulttable.moc"
