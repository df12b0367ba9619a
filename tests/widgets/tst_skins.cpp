/*
 * Checks the list of skin names and what choosing one does to the application's palette and style
 * sheet, which existing widgets then take on. The look belongs to the application and not to a
 * window, so each test creates its own controller to start from the design skin. Colours are
 * compared in painted pixels as well as in palettes.
 */
#include "datagrid.h"
#include "skincontroller.h"
#include "skinregistry.h"

#include <QCollator>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class SkinsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listIsSortedByTheLocale();
    void startsWithTheDesignSkin();
    void everySkinIsACompleteDistinctLook();
    void unknownNameKeepsTheLook();
};

void SkinsTest::initTestCase()
{
    // The collator below uses the default locale; fixing it makes the expected order the same on
    // every machine.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void SkinsTest::listIsSortedByTheLocale()
{
    const QStringList names = SkinController::skinNames();
    QVERIFY(names.size() >= 7);
    QVERIFY(names.contains("Office2013White"));
    QVERIFY(names.contains("McSkin"));
    QVERIFY(!names.contains("MacSkin"));
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // Strictly less, so a name listed twice fails as well as one out of order.
    for (int i = 1; i < names.size(); ++i)
        QVERIFY2(collator.compare(names[i - 1], names[i]) < 0, qPrintable(names[i - 1] + " / " + names[i]));
    QCOMPARE(names.first(), QStringLiteral("Black"));
    QVERIFY(names.indexOf("McSkin") < names.indexOf("Office2013White"));
}

void SkinsTest::startsWithTheDesignSkin()
{
    SkinController controller;
    QCOMPARE(controller.skinName(), QStringLiteral("Office2013White"));
    QCOMPARE(QApplication::palette().color(QPalette::Base), QColor("#ffffff"));
}

void SkinsTest::everySkinIsACompleteDistinctLook()
{
    SkinController controller;
    // Attached after the controller is built, so the starting skin is not counted.
    QSignalSpy changed(&controller, &SkinController::skinChanged);
    DataGrid grid;
    QPushButton button(QStringLiteral("Kapat"));
    grid.resize(300, 200);
    button.resize(80, 30);
    QSet<QString> looks;
    for (const QString& name : SkinController::skinNames()) {
        QVERIFY(controller.setSkinName(name));
        QCOMPARE(controller.skinName(), name);
        const QPalette palette = QApplication::palette();
        // Text stands out from its background in every skin, light or dark.
        const auto contrast = [](const QColor& a, const QColor& b) {
            // Lightness runs from 0 to 255, so black on white gives 255. The absolute value lets
            // dark skins pass too.
            return qAbs(a.lightness() - b.lightness());
        };
        QVERIFY2(contrast(palette.color(QPalette::Text), palette.color(QPalette::Base)) > 120,
                 qPrintable(name));
        QVERIFY2(contrast(palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight)) >
                         60 ||
                     contrast(palette.color(QPalette::Text), palette.color(QPalette::Highlight)) > 60,
                 qPrintable(name));
        QVERIFY(qApp->styleSheet().contains("QHeaderView::section"));
        // Existing windows take the skin.
        const QImage gridLook = grid.grab().toImage();
        QCOMPARE(grid.palette().color(QPalette::Base), palette.color(QPalette::Base));
        // The grid is 300 by 200 and has no data, so this point shows its bare background.
        QCOMPARE(gridLook.pixelColor(150, 150), palette.color(QPalette::Base));
        // Joins the two colours into one key. Skins may share either colour, but the same pair
        // would collapse in the set and fail the size check.
        looks.insert(grid.grab().toImage().pixelColor(150, 150).name() +
                     button.grab().toImage().pixelColor(40, 15).name());
    }
    QCOMPARE(looks.size(), SkinController::skinNames().size());
    // The list starts with "Black" while the controller starts with "Office2013White", so each
    // step is a real change and gives one signal.
    QCOMPARE(changed.count(), SkinController::skinNames().size());
}

void SkinsTest::unknownNameKeepsTheLook()
{
    SkinController controller;
    // Differs from the starting skin, so a refused name that fell back to the start would be
    // noticed.
    QVERIFY(controller.setSkinName("Black"));
    const QString sheet = qApp->styleSheet();
    const QColor base = QApplication::palette().color(QPalette::Base);
    QVERIFY(!controller.setSkinName("MacSkin"));
    QVERIFY(!controller.setSkinName(QString()));
    QVERIFY(!controller.setSkinName("mcskin")); // names are case-sensitive
    QCOMPARE(controller.skinName(), QStringLiteral("Black"));
    QCOMPARE(qApp->styleSheet(), sheet);
    QCOMPARE(QApplication::palette().color(QPalette::Base), base);
}

QTEST_MAIN(SkinsTest)
#include "tst_skins.moc"
