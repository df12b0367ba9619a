#include "fbanner.h"
#include "scriptedmessageservice.h"
#include "standinsession.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>

class TestBanner : public QObject
{
    Q_OBJECT
private slots:
    void sizesTheWindowFromThePicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        // The oversized picture gets the screen's width and a height of 480, while the 1920 by 500
        // one below keeps its own size.
        QTest::newRow("larger than the screen") << QSize(3000, 2000) << QSize(1920, 1080) << QSize(1920, 480);
        QTest::newRow("smaller than the screen") << QSize(800, 600) << QSize(1920, 1080) << QSize(800, 600);
        QTest::newRow("wide and low stays on the screen")
            << QSize(1920, 500) << QSize(1920, 1080) << QSize(1920, 500);
    }
    void sizesTheWindowFromThePicture()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QCOMPARE(TFBanner::windowSize(picture, screen), window);
    }

    void showsTheFirstBannerAndHidesOnClose()
    {
        StandInSession s;
        ScriptedMessageService messages;
        TFBanner banner;
        banner.show();
        // Must hold before the size is compared, since the expected size is worked out from this
        // picture.
        QVERIFY(!banner.picture().isNull());
        QCOMPARE(banner.size(),
                 TFBanner::windowSize(banner.picture().size(), banner.screen()->geometry().size()));
        QTest::mouseClick(banner.findChild<QPushButton*>("CloseButton"), Qt::LeftButton);
        QVERIFY(banner.isHidden());
        QVERIFY(messages.shown.isEmpty());

        // A broken banner table is reported and the window still shows, without a picture.
        s.exec("ALTER TABLE ZEP_BANNER RENAME TO ZEP_BANNER_GONE");
        banner.show();
        QVERIFY(banner.isVisible());
        QVERIFY(banner.picture().isNull());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, QString("error"));
    }
};

QTEST_MAIN(TestBanner)
#include "tst_banner.moc"
