/*
 * Checks SearchWords with fixed texts and no application object. The splitting cases come from a
 * data table, one run per row, while the upper-casing cases are compared directly.
 */
#include "searchwords.h"

#include <QTest>

// The search screen's word handling: how a typed text splits into the procedure's words and how
// typed letters are upper-cased the Turkish way.
class TestSearchWords : public QObject
{
    Q_OBJECT
private slots:
    void splitsSearchWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("one word") << "BALATA" << QStringList{"BALATA"};
        QTest::newRow("two words") << "FREN BALATA" << QStringList{"FREN", "BALATA"};
        // Each single space separates, so empty pieces are kept: two spaces enclose an empty word,
        // and a text with n spaces gives n + 1 pieces.
        QTest::newRow("two spaces") << "FREN  BALATA" << QStringList{"FREN", "", "BALATA"};
        QTest::newRow("leading space") << " FREN" << QStringList{"", "FREN"};
        QTest::newRow("trailing space") << "FREN " << QStringList{"FREN", ""};
        QTest::newRow("empty") << "" << QStringList{""};
    }
    void splitsSearchWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(SearchWords::split(text), pieces);
    }

    void upperCasesTheTurkishWay()
    {
        // QString::toUpper() ignores the language and turns both i and ı into I, so it would fail
        // on the first line here.
        QCOMPARE(SearchWords::upperTyped("i"), QString("İ"));
        QCOMPARE(SearchWords::upperTyped("ı"), QString("I"));
        QCOMPARE(SearchWords::upperTyped("şğüöç"), QString("ŞĞÜÖÇ"));
        QCOMPARE(SearchWords::upperTyped("filtre 5"), QString("FİLTRE 5"));
    }
};

QTEST_APPLESS_MAIN(TestSearchWords)
#include "tst_searchwords.moc"
