#include "announcementstrip.h"
#include "datebox.h"
#include "desktopalertstack.h"
#include "picturecontrol.h"
#include "picturedata.h"
#include "picturefieldlink.h"
#include "pictureshow.h"
#include "scriptedmessageservice.h"
#include "standardicon.h"
#include "standinfixture.h"
#include "windowcoverage.h"

#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage sample(const QColor& colour, QSize size = QSize(200, 100))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A strip that records the area each of its paints had to draw.
class RecordingStrip : public AnnouncementStrip
{
public:
    QList<QRect> painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted.append(event->rect());
        AnnouncementStrip::paintEvent(event);
    }
};

// The window as the screen shows it: what its steps have left in the window's pixels.
QImage onScreen(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class ControlsTest : public QObject
{
    Q_OBJECT

private slots:
    void stripScrollsItsItemSmoothly();
    void stripTextChangesOnlyWhenDifferent();
    void stripStepsShiftTheDrawnPixels();
    void stripStandsStillOutOfSight_data();
    void stripStandsStillOutOfSight();
    void alertsStackAndGo();
    void alertClickRunsItsAction();
    void picturesFromBlobs_data();
    void picturesFromBlobs();
    void largePicturesAreBounded();
    void pictureControlModesAndMenu();
    void pictureShowFadesAndFollowsTheDataset();
    void deferredIconDrawsTheStylesPicture();
    void dateBoxReadsTurkishOnAnyLocale();
};

void ControlsTest::stripScrollsItsItemSmoothly()
{
    AnnouncementStrip strip;
    QCOMPARE(strip.font().family(), QStringLiteral("Arial"));
    QCOMPARE(strip.font().pointSize(), 18);
    QCOMPARE(strip.spacing(), 5);
    QVERIFY(strip.isActive());
    strip.resize(600, 52);
    strip.setText(QStringLiteral("<b>Yeni</b> kampanya: <font color='red'>tüm balatalarda %10</font>"));
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    // The item is one line of the markup, taller than plain 18 pt text is not.
    QVERIFY(strip.itemSize().width() > 300);
    QVERIFY(strip.itemSize().height() < 52);

    const qreal start = strip.offset();
    QTest::qWait(300);
    const qreal later = strip.offset();
    QVERIFY2(later < start && start - later > 5,
             qPrintable(QStringLiteral("%1 -> %2").arg(start).arg(later)));

    // Stopped, it stays where it is; started again, it goes on from there.
    strip.setActive(false);
    const qreal stopped = strip.offset();
    QTest::qWait(150);
    QCOMPARE(strip.offset(), stopped);
    strip.setActive(true);
    QTest::qWait(150);
    QVERIFY(strip.offset() < stopped);
}

void ControlsTest::stripTextChangesOnlyWhenDifferent()
{
    AnnouncementStrip strip;
    strip.resize(600, 52);
    strip.setText(QStringLiteral("Duyuru"));
    strip.setSpeed(1000);
    strip.show();
    QTest::qWait(200);
    const qreal moved = strip.offset();
    strip.setText(QStringLiteral("Duyuru")); // the same text does not restart the item
    QVERIFY(strip.offset() <= moved);
    // Once the first copy has gone by, copies follow each other the spacing apart.
    QTest::qWait(800);
    QVERIFY(strip.offset() <= 0);
    QVERIFY(strip.offset() > -(strip.itemSize().width() + strip.spacing()));
}

void ControlsTest::stripStepsShiftTheDrawnPixels()
{
    RecordingStrip strip;
    strip.resize(400, 52);
    strip.setText(QStringLiteral("<b>Yeni</b> kampanya: <font color='red'>tüm balatalarda %10</font>"));
    strip.setSpeed(200);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QTRY_VERIFY(!strip.painted.isEmpty());
    strip.painted.clear();

    // Run until the first copy has gone by and the copies have come round once.
    bool cameRound = false;
    qreal last = strip.offset();
    QElapsedTimer clock;
    clock.start();
    while (!cameRound && clock.elapsed() < 10000) {
        QTest::qWait(10);
        cameRound = last <= 0 && strip.offset() > last;
        last = strip.offset();
    }
    QVERIFY(cameRound);
    QTest::qWait(100);
    strip.setActive(false);
    QTest::qWait(50);

    // Every step drew only the sliver coming in at the right edge (a pixel or two; more only after
    // the machine stalled)...
    QVERIFY(!strip.painted.isEmpty());
    qsizetype slivers = 0;
    for (const QRect& area : std::as_const(strip.painted)) {
        QCOMPARE(area.right(), strip.width() - 1);
        slivers += area.width() <= 3 ? 1 : 0;
    }
    QVERIFY2(
        slivers * 5 >= strip.painted.size() * 4,
        qPrintable(QStringLiteral("%1 of %2 paints were slivers").arg(slivers).arg(strip.painted.size())));
    // ...and the shifted pixels are what drawing the whole strip anew gives.
    QCOMPARE(onScreen(&strip), strip.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void ControlsTest::stripStandsStillOutOfSight_data()
{
    QTest::addColumn<QString>("sight");
    QTest::newRow("window minimised") << QStringLiteral("minimised");
    QTest::newRow("window covered") << QStringLiteral("covered");
    QTest::newRow("window hidden") << QStringLiteral("hidden");
}

void ControlsTest::stripStandsStillOutOfSight()
{
    QFETCH(QString, sight);
    QWidget window;
    auto* strip = new AnnouncementStrip(&window);
    strip->setGeometry(0, 0, 400, 52);
    strip->setText(QStringLiteral("Duyuru"));
    strip->setSpeed(100);
    window.resize(400, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(strip->isMoving());
    QTest::qWait(100);

    Platform::WindowCoverage& coverage = Platform::WindowCoverage::instance();
    if (sight == QLatin1String("minimised"))
        window.showMinimized();
    else if (sight == QLatin1String("covered"))
        coverage.setCovered(window.windowHandle(), true);
    else
        window.hide();
    QVERIFY(!strip->isMoving());
    const qreal still = strip->offset();
    QTest::qWait(500);
    QCOMPARE(strip->offset(), still);

    if (sight == QLatin1String("minimised"))
        window.showNormal();
    else if (sight == QLatin1String("covered"))
        coverage.setCovered(window.windowHandle(), false);
    else
        window.show();
    QElapsedTimer back;
    back.start();
    QTRY_VERIFY(strip->isMoving());
    QTRY_VERIFY(strip->offset() < still);
    // It goes on from where it stood, not from where the time out of sight would have taken it.
    QVERIFY2(
        still - strip->offset() <= back.elapsed() * strip->speed() / 1000.0 + 2,
        qPrintable(QStringLiteral("%1 -> %2 in %3 ms").arg(still).arg(strip->offset()).arg(back.elapsed())));
}

void ControlsTest::alertsStackAndGo()
{
    DesktopAlertStack stack;
    stack.setDisplayTime(1500);
    QCOMPARE(stack.style().headerFont.bold(), true);
    QCOMPARE(stack.style().headerFont.pointSize(), 9);
    QVERIFY(!stack.style().picture.isNull());
    DesktopAlert* first = stack.showAlert(QStringLiteral("Velmora Ruv Şikayet-Önerinizi cevapladı."),
                                          QStringLiteral("Görüntülemek için tıklayınız."));
    DesktopAlert* second = stack.showAlert(QStringLiteral("İkinci"), QStringLiteral("cevap"));
    QCOMPARE(stack.alerts().size(), 2);
    // At the bottom right of the work area, the newer one above the older.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(first->geometry().bottom() <= area.bottom());
    QVERIFY(first->geometry().right() <= area.right());
    QVERIFY(first->geometry().right() > area.right() - 20);
    QVERIFY(second->geometry().bottom() < first->geometry().top());

    // After the display time both go; the second moves down when the first goes first.
    QPointer<DesktopAlert> older(first), newer(second);
    const QRect lowest = first->geometry();
    first->dismiss();
    QTRY_VERIFY(!newer || newer->geometry() == lowest);
    QVERIFY(newer);
    QTRY_VERIFY(older.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(newer.isNull(), 5000);
    QCOMPARE(stack.alerts().size(), 0);
}

void ControlsTest::alertClickRunsItsAction()
{
    ScriptedMessageService messages;
    DesktopAlertStack stack;
    int clicks = 0;
    QPointer<DesktopAlert> alert =
        stack.showAlert(QStringLiteral("Başlık"), QStringLiteral("Metin"), [&] { ++clicks; });
    QTest::mouseClick(alert, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QTRY_VERIFY(alert.isNull());
    // An action that fails shows its error and the alert still goes.
    alert = stack.showAlert(QStringLiteral("Başlık"), QStringLiteral("Metin"),
                            [] { throw std::runtime_error("bağlantı yok"); });
    QTest::mouseClick(alert, Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("bağlantı yok"));
    QTRY_VERIFY(alert.isNull());
}

void ControlsTest::picturesFromBlobs_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<bool>("readable");
    const QImage image = sample(QColor(30, 120, 200));
    QTest::newRow("jpeg") << encoded(image, "JPG") << true;
    QTest::newRow("png") << encoded(image, "PNG") << true;
    QTest::newRow("bmp") << encoded(image, "BMP") << true;
    // Qt writes no GIF; a one-pixel GIF by hand.
    static const char gif[] =
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01"
        "\x00\x00\x02\x02D\x01\x00;";
    QTest::newRow("gif") << QByteArray(gif, sizeof(gif) - 1) << true;
    QTest::newRow("ico") << encoded(sample(Qt::red, QSize(32, 32)), "ICO") << true;
    QTest::newRow("ppm") << encoded(image, "PPM") << true;
    QTest::newRow("behind a short header")
        << QByteArray("TGraphic\x10\x00", 10) + encoded(image, "PNG") << true;
    // A picture cut short after its header: the decoder fills the missing part with grey and
    // only warns, so the picture would be cached and shown half painted.
    QImage gradient(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x, y * 2, (x * y) % 256));
    for (const char* format : {"JPG", "PNG"}) {
        const QByteArray whole = encoded(gradient, format);
        QTest::newRow(qPrintable(QStringLiteral("%1 cut short").arg(QLatin1String(format))))
            << whole.left(whole.size() / 2) << false;
    }
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not a picture") << QByteArray("RESİM YOK") << false;
}

void ControlsTest::picturesFromBlobs()
{
    QFETCH(QByteArray, blob);
    QFETCH(bool, readable);
    PictureControl control;
    QCOMPARE(control.setPictureData(blob), readable);
    if (readable)
        QVERIFY(!decodePicture(blob).isNull());
    QCOMPARE(control.picture().isNull(), !readable);
}

// Picture bytes come from the ERP: a picture larger than any screen is decoded scaled down, and
// one whose header claims a size it does not hold is refused by the reader before it allocates.
void ControlsTest::largePicturesAreBounded()
{
    QImage wide(6000, 1500, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    const QImage scaled = decodePicture(encoded(wide, "JPG"));
    QCOMPARE(scaled.size(), QSize(2048, 512));

    // The frame header of a small JPEG rewritten to claim 60,000 x 60,000 pixels.
    QByteArray claimed = encoded(sample(Qt::red, QSize(16, 16)), "JPG");
    const qsizetype frame = claimed.indexOf("\xFF\xC0");
    QVERIFY(frame > 0);
    for (int offset : {5, 7}) {
        claimed[frame + offset] = char(0xEA);
        claimed[frame + offset + 1] = char(0x60);
    }
    const QImage refused = decodePicture(claimed);
    QVERIFY(refused.isNull() || (refused.width() <= 2048 && refused.height() <= 2048));

    // A GIF behind a short header whose size shows only once it is decoded (255 x 18,290).
    const QImage tall =
        decodePicture(QByteArray::fromBase64("/9lHSUY4N2H/AHJHAABJLAIRKAEDEQACEQED/4lQTkcDdQ=="));
    QVERIFY(tall.isNull() || (tall.width() <= 2048 && tall.height() <= 2048));
}

void ControlsTest::pictureControlModesAndMenu()
{
    ScriptedMessageService messages;
    QTemporaryDir folder;
    PictureControl control;
    control.resize(400, 300);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QVERIFY(!control.contextMenu()->actions().at(1)->isEnabled()); // nothing to copy yet
    control.setPicture(sample(QColor(200, 40, 40), QSize(200, 100)));

    // Fit keeps the proportions; stretch fills; the zoom bar zooms; a double click switches.
    QCOMPARE(control.fitMode(), PictureControl::FitMode::Fit);
    QRect shown = control.pictureRect();
    QCOMPARE(double(shown.width()) / shown.height(), 2.0);
    control.setFitMode(PictureControl::FitMode::Stretch);
    QVERIFY(double(control.pictureRect().width()) / control.pictureRect().height() < 2.0);
    control.zoomBar()->setValue(50);
    QCOMPARE(control.fitMode(), PictureControl::FitMode::Zoom);
    QCOMPARE(control.pictureRect().size(), QSize(100, 50));
    QTest::mouseDClick(control.findChild<QScrollArea*>()->widget(), Qt::LeftButton);
    QCOMPARE(control.fitMode(), PictureControl::FitMode::Fit);

    // Read-only: copy and save, no cut.
    QMenu* menu = control.contextMenu();
    QCOMPARE(menu->actions().size(), 4);
    QVERIFY(!menu->actions().at(0)->isEnabled());
    menu->actions().at(1)->trigger();
    QCOMPARE(QApplication::clipboard()->image().pixelColor(5, 5), QColor(200, 40, 40));
    const QString path = folder.filePath(QStringLiteral("urun.png"));
    messages.answerSave(path);
    menu->actions().at(3)->trigger();
    QCOMPARE(QImage(path).size(), QSize(200, 100));
    QCOMPARE(messages.shown.last().kind, QStringLiteral("save"));

    control.setReadOnly(false);
    QVERIFY(control.contextMenu()->actions().at(0)->isEnabled());
    control.cut();
    QVERIFY(control.picture().isNull());
}

void ControlsTest::pictureShowFadesAndFollowsTheDataset()
{
    StandInFixture db;
    const QByteArray red = encoded(sample(Qt::red), "JPG"), blue = encoded(sample(Qt::blue), "PNG");
    db.exec(QStringLiteral("INSERT INTO REKLAM_MEDIA (ID, STOKID, PICTURE) VALUES (1, 10, X'%1'), (2, 20, "
                           "X'%2'), (3, 30, NULL);")
                .arg(QString::fromLatin1(red.toHex()), QString::fromLatin1(blue.toHex())));
    std::unique_ptr<Dataset> media(db.open(QStringLiteral("select * FROM REKLAM_MEDIA ORDER BY ID")));

    PictureShow show;
    show.setFadeDuration(200);
    show.resize(300, 217);
    PictureFieldLink link(media.get(), QStringLiteral("PICTURE"),
                          [&](const QByteArray& blob) { show.setPictureData(blob); });
    show.show();
    QVERIFY(QTest::qWaitForWindowExposed(&show));
    QCOMPARE(show.cursor().shape(), Qt::PointingHandCursor);
    QTRY_COMPARE(show.transitionProgress(), 1.0);
    QVERIFY(qAbs(show.picture().pixelColor(10, 10).red() - 255) < 8);

    media->next();
    QVERIFY(show.transitionProgress() < 1.0); // fading from red to blue
    QTRY_COMPARE(show.transitionProgress(), 1.0);
    QCOMPARE(show.picture().pixelColor(10, 10), QColor(Qt::blue));
    // Centred and scaled to fit, keeping proportions: background above and below.
    const QImage frame = show.grab().toImage();
    QCOMPARE(frame.pixelColor(150, 108), QColor(Qt::blue));
    QVERIFY(frame.pixelColor(150, 2) != QColor(Qt::blue));
    // A resize fits the picture to the new size.
    show.resize(100, 217);
    const QImage narrow = show.grab().toImage();
    QCOMPARE(narrow.pixelColor(50, 108), QColor(Qt::blue));
    QVERIFY(narrow.pixelColor(50, 60) != QColor(Qt::blue));

    media->next();
    QTRY_VERIFY(show.picture().isNull());
    QSignalSpy clicks(&show, &PictureShow::clicked);
    QTest::mouseClick(&show, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);

    // Out of sight the picture changes without a fade.
    show.hide();
    media->first();
    QCOMPARE(show.transitionProgress(), 1.0);
    QVERIFY(qAbs(show.picture().pixelColor(10, 10).red() - 255) < 8);
    // A picture shown before the resize comes back fitted to the new size.
    const QImage again = show.grab().toImage();
    QVERIFY(again.pixelColor(50, 108).green() < 30);
    QVERIFY(again.pixelColor(50, 60).green() > 100);
}

// Start-up makes its screens with pictures of the style's set looked up only when first drawn;
// drawn, they must be the style's own, at every size and in every mode.
void ControlsTest::deferredIconDrawsTheStylesPicture()
{
    for (const QStyle::StandardPixmap picture :
         {QStyle::SP_FileDialogContentsView, QStyle::SP_TitleBarCloseButton, QStyle::SP_BrowserReload}) {
        const QIcon deferred = deferredStandardIcon(picture);
        const QIcon direct = QApplication::style()->standardIcon(picture);
        QVERIFY(!deferred.isNull());
        QCOMPARE(deferred.availableSizes(), direct.availableSizes());
        for (const int size : {16, 32})
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                QCOMPARE(deferred.pixmap(size, mode).toImage(), direct.pixmap(size, mode).toImage());
        QPushButton button(deferred, QStringLiteral("Yenile"));
        QCOMPARE(button.icon().pixmap(16).toImage(), direct.pixmap(16).toImage());
    }
}

// A computer set to English (Qt's editor would show "1/3/2026" and an English calendar): the
// date reads, and is typed, as "dd.MM.yyyy", and the calendar names its months in Turkish.
void ControlsTest::dateBoxReadsTurkishOnAnyLocale()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });

    DateBox box;
    box.setDate(QDate(2026, 1, 3));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.text(), QStringLiteral("03.01.2026"));
    const auto* month =
        box.calendarWidget()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), QStringLiteral("Ocak"));

    box.setFocus();
    box.setSelectedSection(QDateTimeEdit::DaySection);
    // Each full section moves on to the next, day first.
    QTest::keyClicks(&box, QStringLiteral("15032026"));
    QTest::keyClick(&box, Qt::Key_Tab);
    QCOMPARE(box.date(), QDate(2026, 3, 15));
    QCOMPARE(box.text(), QStringLiteral("15.03.2026"));
}

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
