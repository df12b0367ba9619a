#include "money.h"

#include <QTest>

// Rounding to cents as the ERP contract defines it: the amount times 100, rounded to the nearest
// integer with exact halves to the even one, divided by 100. "Exact" is about the double the
// multiplication gives, so amounts whose decimal text looks like a half but whose double lies
// just below or above it go down or up. Two earlier functions disagreed on those.
class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    void roundsToCents_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rounded");
        // The worked example of basket entry: an exact half goes to the even cent.
        QTest::newRow("2.125, exact half down to even") << 2.125 << 2.12;
        QTest::newRow("0.375, exact half up to even") << 0.375 << 0.38;
        QTest::newRow("2.675, exact half up to even") << 2.675 << 2.68;
        QTest::newRow("-2.125, negative exact half") << -2.125 << -2.12;
        // Decimal texts that look like halves but whose product is not one.
        QTest::newRow("1.015 is 101.49999999999999 cents") << 1.015 << 1.01;
        QTest::newRow("0.545 is 54.50000000000001 cents") << 0.545 << 0.55;
        QTest::newRow("2.135 is 213.49999999999997 cents") << 2.135 << 2.13;
        QTest::newRow("10.005 is 1000.5000000000001 cents") << 10.005 << 10.01;
        QTest::newRow("-1.015") << -1.015 << -1.01;
        QTest::newRow("below half") << 2.1249 << 2.12;
        QTest::newRow("above half") << 2.1251 << 2.13;
        QTest::newRow("whole") << 118.0 << 118.0;
        QTest::newRow("large") << 1234567.895 << 1234567.9;
    }
    void roundsToCents()
    {
        QFETCH(double, amount);
        QFETCH(double, rounded);
        QCOMPARE(Money::roundToCents(amount), rounded);
    }

    void neverAnswersNegativeZero()
    {
        QVERIFY(!std::signbit(Money::roundToCents(-0.004)));
        QVERIFY(!std::signbit(Money::roundToCents(-0.005)));
    }
};

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
