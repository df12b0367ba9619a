#include "advertisementcolumn.h"
#include "announcementstrip.h"
#include "b2bmain.h"
#include "bankahesap.h"
#include "basketform.h"
#include "datagrid.h"
#include "extreform.h"
#include "firsatform.h"
#include "gorsel.h"
#include "gridtexts.h"
#include "loginform.h"
#include "myordersform.h"
#include "onerisikayet.h"
#include "screenregistry.h"
#include "searchform.h"
#include "shellfixture.h"
#include "stokanaliz.h"
#include "stokincele.h"
#include "tdm.h"
#include "themeform.h"
#include "toolbarbutton.h"
#include "windowcoverage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

// The main window after the demo dealer signed in: the advertisement column with its picture
// cache and endless scroll, the embedding of the working screens, the commands and the timers.
class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> m_fixture;
    ShellFixture& f() { return *m_fixture; }

    static QByteArray picture(const QColor& colour)
    {
        QImage image(150, 125, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

    // Advertisement rows for the products 1..count, and one scheduled row that is not read.
    void advertise(int count)
    {
        f().erpExec(QStringLiteral("DELETE FROM KRT_PARAMETRE"));
        for (int i = 1; i <= count; ++i)
            f().erpExec(
                QStringLiteral("INSERT INTO KRT_PARAMETRE (ISSTOK, STOKID, DETAIL, TIMING, PIC, REMOVE) "
                               "VALUES (1, ?, ?, 10, ?, 0)"),
                {i, QStringLiteral("Ürün %1 bu aya özel").arg(i), picture(Qt::blue)});
        f().erpExec(QStringLiteral("INSERT INTO KRT_PARAMETRE (ISSTOK, STOKID, DETAIL, START, FINISH, PIC) "
                                   "VALUES (1, 99, 'ileride', '2030-01-01', '2030-02-01', ?)"),
                    {picture(Qt::green)});
    }

    AdvertisementColumn* column() const { return B2BMain->advertisementColumn(); }

    // Collects the area of every paint event of a widget while it lives.
    class PaintRecorder : public QObject
    {
    public:
        PaintRecorder(QWidget* widget, QList<QRect>& areas) : m_areas(areas)
        {
            widget->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                m_areas.append(static_cast<QPaintEvent*>(event)->rect());
            return false;
        }

    private:
        QList<QRect>& m_areas;
    };
    QString cacheFile(int productId) const
    {
        return AdvertisementColumn::cacheFile(B2BMain->pictureCacheFolder(), productId);
    }

    // The signed-in main window on the screen with its column built from that many rows.
    bool showColumnOf(int rows)
    {
        advertise(rows);
        f().signInAsDealer();
        if (!QTest::qWaitForWindowExposed(B2BMain))
            return false;
        B2BMain->Timer3Timer();
        return column()->tiles().size() == rows;
    }

    // A tick of the timer, as its event would deliver it.
    static void fire(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); }

    // Steps the column until the tile's picture is in view, and clicks it there.
    void clickPicture(int index)
    {
        for (int step = 0; step < 2000 && !column()->rect().contains(pictureOf(index)); ++step)
            B2BMain->Timer2Timer();
        QVERIFY(column()->rect().contains(pictureOf(index)));
        QTest::mouseClick(column(), Qt::LeftButton, {}, pictureOf(index).center());
    }
    void pointTo(const QPoint& point)
    {
        QMouseEvent move(QEvent::MouseMove, point, column()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(column(), &move);
    }
    QRect pictureOf(int index) const { return column()->tiles().at(index).pictureGeometry(); }

    // Runs the action while the modal dialog it opens is up, and returns that dialog.
    static QWidget* modalDuring(const std::function<void()>& action)
    {
        QPointer<QWidget> seen;
        QTimer probe; // gone with this call when no dialog came up
        probe.setSingleShot(true);
        QObject::connect(&probe, &QTimer::timeout, [&seen] {
            seen = QApplication::activeModalWidget();
            if (seen)
                seen->close();
        });
        probe.start(0);
        action();
        return seen;
    }

private slots:
    void initTestCase() { ShellFixture::prepareTemplate(); }
    void init()
    {
        m_fixture = std::make_unique<ShellFixture>();
        f().startClient();
        f().showLogin();
    }
    void cleanup() { m_fixture.reset(); }

    void startUp()
    {
        // The grid texts are Turkish from the main window's creation on.
        f().stopClient();
        GridTexts::resetToDefaults();
        f().startClient();
        QCOMPARE(GridTexts::text(GridText::NoDataToDisplay), QStringLiteral("<Gösterilecek kayıt yok>"));

        QCOMPARE(ScreenRegistry::creationOrder(),
                 (QStringList{"TB2BMain", "TDM", "TSearchForm", "TBasketForm", "TExtreForm", "TStokIncele",
                              "TFirsatForm", "TLoginForm", "TThemeForm", "TMyOrdersForm", "TOrderDetailForm",
                              "TStokAnaliz", "TSifreDegistir", "TGorsel", "TBankaHesap", "TOneriSikayet",
                              "TSO_Yaz", "TFBanner"}));
        QVERIFY(B2BMain && DM && SearchForm && LoginForm && ThemeForm && StokIncele);
        QVERIFY(!B2BMain->isVisible());
        QVERIFY(QDir(B2BMain->pictureCacheFolder()).exists());
        // The advertisement column is built one second after creation, also behind the login.
        QCOMPARE(B2BMain->Timer3->interval(), 1000);
        QVERIFY(!B2BMain->Timer1->isActive());
        QVERIFY(!B2BMain->Timer2->isActive());
    }

    void startUpScreensShowComplete()
    {
        // The working screens made at start-up wait with their controls until they first show, and
        // so does the inspection dialog made then, which its openers replace; shown, each screen
        // is complete and fills the panel like a screen a command made.
        const QList<std::pair<QPointer<QWidget>, std::function<DataGrid*()>>> screens{
            {SearchForm, [s = SearchForm] { return s->grid(); }},
            {BasketForm, [s = BasketForm] { return s->grid(); }},
            {ExtreForm, [s = ExtreForm] { return s->grid(); }},
            {FirsatForm, [s = FirsatForm] { return s->grid(); }},
            {MyOrdersForm, [s = MyOrdersForm] { return s->grid(); }},
        };
        for (const auto& [screen, grid] : screens)
            QVERIFY2(screen->findChildren<QWidget*>().isEmpty(), screen->metaObject()->className());
        QVERIFY(StokIncele->findChildren<QWidget*>().isEmpty());
        f().signInAsDealer();
        QWidget* area = B2BMain->screenArea();
        for (const auto& [screen, grid] : screens) {
            ScreenRegistry::place(screen, area);
            QVERIFY2(grid() && grid()->isVisible(), screen->metaObject()->className());
            QCOMPARE(screen->size(), area->size());
            QVERIFY(grid()->height() > 0);
        }
    }

    void advertisementColumn_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("several") << 4;
    }
    void advertisementColumn()
    {
        QFETCH(int, rows);
        advertise(rows);
        f().signInAsDealer();
        B2BMain->Timer3Timer();

        QCOMPARE(B2BMain->Timer3->interval(), 900000);
        QVERIFY(B2BMain->Timer3->isActive());
        QVERIFY(B2BMain->Timer2->isActive());
        const QList<AdvertisementTile>& tiles = column()->tiles();
        QCOMPARE(tiles.size(), rows);
        for (int i = 0; i < rows; ++i) {
            QCOMPARE(tiles[i].productId, i + 1);
            QCOMPARE(tiles[i].geometry(), QRect(24, column()->height() + (i + 1) * 270, 150, 270));
            QCOMPARE(tiles[i].detail, QStringLiteral("Ürün %1 bu aya özel").arg(i + 1));
            QVERIFY(QFile::exists(cacheFile(i + 1)));
        }
        QVERIFY(!QFile::exists(cacheFile(99)));
        // With no tiles the scroll runs without effect.
        for (int step = 0; step < 5; ++step)
            B2BMain->Timer2Timer();
        QCOMPARE(f().messages.shown.size(), 0);
    }

    void singleTileComesBackBelowItself()
    {
        advertise(1);
        B2BMain->Timer3Timer();
        const auto top = [this] { return column()->tiles().constFirst().top; };
        const int wrapAt = column()->y() - 150;
        const int steps = top() - wrapAt;
        for (int step = 0; step < steps; ++step)
            B2BMain->Timer2Timer();
        QCOMPARE(top(), wrapAt + 270);
        B2BMain->Timer2Timer();
        QCOMPARE(top(), wrapAt + 269);
    }

    void severalTilesRunAsALoop()
    {
        advertise(3);
        B2BMain->Timer3Timer();
        const QList<AdvertisementTile>& tiles = column()->tiles();
        const int wrapAt = column()->y() - 150;
        QList<int> wraps(3, 0);
        for (int step = 0; step < 4000; ++step) {
            QList<int> before;
            for (const AdvertisementTile& tile : tiles)
                before << tile.top;
            B2BMain->Timer2Timer();
            for (int i = 0; i < 3; ++i) {
                if (tiles[i].top > before[i])
                    ++wraps[i];
                QVERIFY(tiles[i].top > wrapAt);
                for (int j = i + 1; j < 3; ++j)
                    QVERIFY2(qAbs(tiles[i].top - tiles[j].top) >= 270, "tiles overlap");
            }
        }
        // Every tile went round more than once.
        for (int count : wraps)
            QVERIFY(count >= 2);
    }

    void cachedPictureIsNeverRewritten()
    {
        advertise(2);
        QImage red(150, 125, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(cacheFile(1), "PNG"));
        QFile cached(cacheFile(1));
        QVERIFY(cached.open(QIODevice::ReadOnly));
        const QByteArray before = cached.readAll();
        cached.close();

        B2BMain->Timer3Timer();
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QCOMPARE(cached.readAll(), before);
        cached.close();
        const QImage shown = column()->tiles().constFirst().picture.toImage();
        QCOMPARE(QColor(shown.pixel(10, 10)), QColor(Qt::red));

        // A later build removes the tiles and builds the same set again from below.
        for (int step = 0; step < 100; ++step)
            B2BMain->Timer2Timer();
        B2BMain->Timer3Timer();
        QCOMPARE(column()->tiles().size(), 2);
        QCOMPARE(column()->tiles().constFirst().top, column()->height() + 270);
        QCOMPARE(column()->tiles().constLast().top, column()->height() + 2 * 270);
    }

    void columnStepsShiftTheDrawnPixels()
    {
        QVERIFY(showColumnOf(3));
        B2BMain->Timer2->stop(); // stepped by hand below
        QCoreApplication::processEvents();

        // Records the area each paint of the column had to draw.
        QList<QRect> painted;
        PaintRecorder recorder(column(), painted);
        const auto firstTop = [this] { return column()->tiles().constFirst().top; };
        const int steps = firstTop() - (column()->y() - 150) + 100; // the first tile wraps once
        int wraps = 0;
        for (int step = 0; step < steps; ++step) {
            const int top = firstTop();
            B2BMain->Timer2Timer();
            QCoreApplication::processEvents();
            wraps += firstTop() > top ? 1 : 0;
        }
        QVERIFY(wraps >= 1);

        // A step draws the row that comes in at the bottom; only the area a wrapping tile leaves
        // is drawn again.
        const QList<QRect> rows = painted;
        QVERIFY(rows.size() >= steps / 2);
        const qsizetype larger =
            std::count_if(rows.begin(), rows.end(), [](const QRect& area) { return area.height() > 2; });
        QVERIFY2(larger <= wraps * 3 + 1,
                 qPrintable(QStringLiteral("%1 of %2 paints").arg(larger).arg(rows.size())));
        // The pixels shifted step by step are what drawing the column anew gives.
        const QRect area(column()->mapTo(B2BMain, QPoint(0, 0)), column()->size());
        const QImage shown =
            B2BMain->screen()
                ->grabWindow(B2BMain->winId(), area.x(), area.y(), area.width(), area.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, column()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void columnStandsStillOutOfSight_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("window minimised") << true;
        QTest::newRow("window covered") << false;
    }
    void columnStandsStillOutOfSight()
    {
        QFETCH(bool, minimised);
        QVERIFY(showColumnOf(2));
        const auto top = [this] { return column()->tiles().constFirst().top; };
        const int start = top();
        QTRY_VERIFY(top() < start);

        if (minimised)
            B2BMain->showMinimized();
        else
            Platform::WindowCoverage::instance().setCovered(B2BMain->windowHandle(), true);
        QVERIFY(column()->isPaused());
        const int still = top();
        QTest::qWait(300);
        QCOMPARE(top(), still);
        // The scroll timer stands still too, so the hidden client does not wake for it.
        QVERIFY(!B2BMain->Timer2->isActive());

        if (minimised)
            B2BMain->showMaximized();
        else
            Platform::WindowCoverage::instance().setCovered(B2BMain->windowHandle(), false);
        QTRY_VERIFY(!column()->isPaused());
        QVERIFY(B2BMain->Timer2->isActive());
        QTRY_VERIFY(top() < still);
    }

    // A picture that does not decode, in the ERP or in the cache, costs its tile and nothing
    // else: no box, the column goes on scrolling with the other tiles, nothing damaged stays in
    // the cache, and the tile comes back at the first build after the picture is mended.
    void unreadablePicturesAreSkippedAndDropped()
    {
        advertise(3);
        const QByteArray truncated = picture(Qt::blue).left(100);
        f().erpExec(QStringLiteral("UPDATE KRT_PARAMETRE SET PIC=? WHERE STOKID=1"), {truncated});
        f().erpExec(QStringLiteral("UPDATE KRT_PARAMETRE SET PIC=? WHERE STOKID=3"), {truncated});
        // Product 2's cache file was cut short by a crash; its row's picture is sound. Product
        // 3's file is damaged too, and so is its row's picture.
        for (int productId : {2, 3}) {
            QFile broken(cacheFile(productId));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write(truncated);
            broken.close();
        }
        for (int build = 1; build <= 2; ++build) {
            fire(B2BMain->Timer3);
            QCOMPARE(column()->tiles().size(), 1);
            QCOMPARE(column()->tiles().constFirst().productId, 2);
            QVERIFY(!QFile::exists(cacheFile(1)));
            QVERIFY(!QFile::exists(cacheFile(3)));
            QVERIFY(!QImage(cacheFile(2)).isNull());
        }
        QVERIFY(f().messages.shown.isEmpty());
        QVERIFY(B2BMain->Timer2->isActive());

        // The rows are read once a run: the mended picture shows from the next start on.
        f().erpExec(QStringLiteral("UPDATE KRT_PARAMETRE SET PIC=? WHERE STOKID=1"), {picture(Qt::blue)});
        f().stopClient();
        f().startClient();
        f().showLogin();
        f().signInAsDealer();
        fire(B2BMain->Timer3);
        QCOMPARE(column()->tiles().size(), 2);
        QCOMPARE(column()->tiles().constFirst().productId, 1);
        QVERIFY(f().messages.shown.isEmpty());
    }

    // A row whose picture is null or empty gets neither a tile nor a cache file, at every build;
    // the rows after it get theirs, stacked without a gap. An empty file that an earlier release
    // left in the cache holds no picture and is written anew.
    void rowWithoutPictureIsLeftOut()
    {
        advertise(3);
        f().erpExec(QStringLiteral("UPDATE KRT_PARAMETRE SET PIC=NULL WHERE STOKID=1"));
        f().erpExec(QStringLiteral("UPDATE KRT_PARAMETRE SET PIC=X'' WHERE STOKID=2"));
        QFile stale(cacheFile(3));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        for (int build = 1; build <= 2; ++build) {
            fire(B2BMain->Timer3);
            QCOMPARE(column()->tiles().size(), 1);
            QCOMPARE(column()->tiles().constFirst().productId, 3);
            QCOMPARE(column()->tiles().constFirst().top, column()->height() + 270);
            QVERIFY(!QFile::exists(cacheFile(1)));
            QVERIFY(!QFile::exists(cacheFile(2)));
            QVERIFY(QFileInfo(cacheFile(3)).size() > 0);
        }
        QVERIFY(f().messages.shown.isEmpty());
    }

    // The 15-minute build comes due while the inspection dialog opened from a tile is still up:
    // the tiles are replaced under the running click, which goes on undisturbed.
    void rebuildWhileTheTilesDialogIsOpen()
    {
        advertise(2);
        f().signInAsDealer();
        B2BMain->Timer3Timer();

        QPointer<QWidget> dialog;
        QList<int> topsWhileOpen;
        QTimer rebuild; // gone with this test when no dialog came up
        rebuild.setSingleShot(true);
        QObject::connect(&rebuild, &QTimer::timeout, [&] {
            dialog = QApplication::activeModalWidget();
            fire(B2BMain->Timer3);
            for (const AdvertisementTile& tile : column()->tiles())
                topsWhileOpen << tile.top;
            if (dialog)
                dialog->close();
        });
        rebuild.start(0);
        clickPicture(0);

        QCOMPARE(dialog.data(), static_cast<QWidget*>(StokIncele));
        // Built anew from below the column's lower edge.
        QCOMPARE(topsWhileOpen, QList<int>({column()->height() + 270, column()->height() + 2 * 270}));
        QCOMPARE(column()->tiles().size(), 2);
        // The closed dialog's basket-count refresh comes due a second later, within this test.
        QTRY_VERIFY(!StokIncele->countTimer()->isActive());
        QVERIFY(f().messages.shown.isEmpty());
    }

    // A tile is drawn as its parts would draw themselves: the picture stretched over 150 × 125
    // pixels, the caption below it in 7 points, wrapped and centred, on the column's colour.
    void tileLooksLikeItsParts()
    {
        advertise(1);
        QImage halves(300, 100, QImage::Format_RGB32);
        halves.fill(Qt::red);
        for (int y = 0; y < halves.height(); ++y)
            for (int x = 150; x < halves.width(); ++x)
                halves.setPixel(x, y, qRgb(0, 160, 0));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        halves.save(&buffer, "JPG");
        f().erpExec(
            QStringLiteral("UPDATE KRT_PARAMETRE SET PIC=?, DETAIL=? WHERE STOKID=1"),
            {jpeg, QStringLiteral("HAVA FİLTRESİ ürünlerinde bu aya özel fiyatlar, stoklarla sınırlı")});
        f().signInAsDealer();
        QVERIFY(QTest::qWaitForWindowExposed(B2BMain));
        B2BMain->Timer3Timer();
        B2BMain->Timer2->stop();
        while (!column()->rect().contains(column()->tiles().constFirst().geometry()))
            B2BMain->Timer2Timer();
        const AdvertisementTile& tile = column()->tiles().constFirst();

        QWidget parts;
        parts.setPalette(column()->palette());
        parts.setFont(column()->font());
        parts.setAutoFillBackground(true);
        parts.resize(150, 270);
        QLabel picture(&parts);
        picture.setGeometry(0, 0, 150, 125);
        picture.setPixmap(tile.picture);
        picture.setScaledContents(true);
        QLabel caption(tile.detail, &parts);
        caption.setGeometry(0, 125, 150, 145);
        caption.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption.setWordWrap(true);
        QFont small = caption.font();
        small.setPointSize(7);
        caption.setFont(small);

        const QImage drawn = column()->grab(tile.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(drawn, parts.grab().toImage().convertToFormat(QImage::Format_RGB32));
        // The left half of the picture, stretched: red, as far as the picture's compression keeps it.
        QVERIFY(qRed(drawn.pixel(30, 60)) > 240 && qGreen(drawn.pixel(30, 60)) < 20);
    }

    // Only a press and a release on one tile's picture is a click; the pointer shows the hand
    // over the pictures and follows them as they move under it.
    void pictureIsTheClickTarget()
    {
        advertise(1);
        f().signInAsDealer();
        B2BMain->Timer3Timer();
        B2BMain->Timer2->stop();
        while (!column()->rect().contains(column()->tiles().constFirst().geometry()))
            B2BMain->Timer2Timer();
        const QRect picture = pictureOf(0);
        const QPoint aboveTile(picture.center().x(), picture.top() - 20);

        pointTo(picture.center());
        QCOMPARE(column()->cursor().shape(), Qt::PointingHandCursor);
        pointTo(aboveTile);
        QCOMPARE(column()->cursor().shape(), Qt::ArrowCursor);
        // The picture moves up under the still pointer.
        for (int step = 0; step < 40; ++step)
            B2BMain->Timer2Timer();
        QCOMPARE(column()->cursor().shape(), Qt::PointingHandCursor);

        const QPoint centre = pictureOf(0).center();
        QVERIFY(!modalDuring(
            [this, centre] { QTest::mouseClick(column(), Qt::LeftButton, {}, centre + QPoint(0, 80)); }));
        QVERIFY(!modalDuring([this, centre] {
            QTest::mousePress(column(), Qt::LeftButton, {}, centre);
            QTest::mouseRelease(column(), Qt::LeftButton, {}, centre + QPoint(0, 80));
        }));
        QWidget* dialog =
            modalDuring([this, centre] { QTest::mouseClick(column(), Qt::LeftButton, {}, centre); });
        QVERIFY(dialog);
        QCOMPARE(dialog, static_cast<QWidget*>(StokIncele));
    }

    void tileClick_data()
    {
        QTest::addColumn<bool>("productKnown");
        QTest::newRow("advertised product") << true;
        QTest::newRow("product not found") << false;
    }
    void tileClick()
    {
        QFETCH(bool, productKnown);
        advertise(1);
        if (!productKnown)
            f().erpExec(QStringLiteral("UPDATE KRT_PARAMETRE SET STOKID=987654 WHERE STOKID=1"));
        f().signInAsDealer();
        B2BMain->Timer3Timer();
        const QPointer<TStokIncele> before = StokIncele;

        QWidget* dialog = modalDuring([this] { clickPicture(0); });

        QVERIFY(f().messages.shown.isEmpty());
        if (!productKnown) {
            QCOMPARE(dialog, nullptr);
            QCOMPARE(StokIncele, before.data());
            return;
        }
        QVERIFY(StokIncele != before.data());
        QCOMPARE(dialog, StokIncele);
        QCOMPARE(StokIncele->mode, ProductOrigin::Advertisement);
        QCOMPARE(StokIncele->windowTitle(), QStringLiteral("Ürün İncele"));
        QCOMPARE(DM->reklamurun->recordCount(), 1);

        // The dialog has no owner; the end of the program destroys it with the other screens.
        const QPointer<TStokIncele> opened = StokIncele;
        m_fixture.reset();
        QVERIFY(opened.isNull());
    }

    void advertisedProductIsPricedForTheDealersPriceGroup()
    {
        // The dealer's price group (OZELGRUP5) is also the id of another customer, whose own group
        // has no rate for the product: the advertisement carries the price group's rate, neither
        // that customer's nor the dealer's own group's.
        advertise(1);
        const QString code = ShellFixture::dealer().code;
        const QVariant other =
            f().erpScalar(QStringLiteral("SELECT MIN(ID) FROM CARI WHERE KOD<>? AND ID NOT IN "
                                         "(SELECT CARIGRUPID FROM ISKMATRIS_GRUP)"),
                          {code});
        QVERIFY2(!other.isNull(), "another customer whose id is no group yet");
        const double groupRate = 37.5;
        f().erpExec(QStringLiteral("INSERT INTO ISKMATRIS_GRUP (CARIGRUPID, STOKGRUPID, ISKONTO1) "
                                   "SELECT ?, OZELGRUP1, ? FROM STOK WHERE ID=1"),
                    {other, groupRate});
        f().erpExec(QStringLiteral("UPDATE CARI SET OZELGRUP1=-1 WHERE ID=?"), {other});
        f().erpExec(QStringLiteral("UPDATE CARI SET OZELGRUP5=? WHERE KOD=?"), {other, code});
        f().signInAsDealer();
        B2BMain->Timer3Timer();

        modalDuring([this] { clickPicture(0); });
        QCOMPARE(DM->reklamurun->recordCount(), 1);
        QCOMPARE(DM->reklamurun->field(QStringLiteral("ISKONTO")).asFloat(), groupRate);
    }

    void embeddingPattern()
    {
        f().signInAsDealer();
        QVERIFY(QTest::qWaitForWindowActive(B2BMain));
        QWidget* area = B2BMain->screenArea();

        // Search: reused while visible, its entries kept.
        TSearchForm* search = SearchForm;
        QVERIFY(search->isRotationRunning());
        B2BMain->AramaButton->click();
        QCOMPARE(SearchForm, search);

        // Basket twice: a fresh screen each time; the one showing is gone.
        B2BMain->SepetimButton->click();
        QPointer<TBasketForm> first = BasketForm;
        QCOMPARE(first->parentWidget(), area);
        QCOMPARE(first->size(), area->size());
        B2BMain->SepetimButton->click();
        QVERIFY(BasketForm != first.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QVERIFY(BasketForm->isVisible());

        // Ctrl+F11, caught by the window, replaces the statement screen that is showing.
        B2BMain->EkstreButton->click();
        QPointer<TExtreForm> statement = ExtreForm;
        QTest::keyClick(B2BMain, Qt::Key_F11, Qt::ControlModifier);
        QVERIFY(ExtreForm != statement.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(statement.isNull());

        // The search screen was covered, not replaced: it comes to the front as it was.
        B2BMain->AramaButton->click();
        QCOMPARE(SearchForm, search);

        B2BMain->SiparislerimButton->click();
        B2BMain->KampanyaButton->click();
        // Resizing fits every visible embedded screen to the panel again.
        B2BMain->setWindowState(Qt::WindowNoState);
        B2BMain->resize(900, 640);
        QTRY_COMPARE(SearchForm->size(), area->size());
        for (QWidget* screen : QList<QWidget*>{BasketForm, ExtreForm, MyOrdersForm, SearchForm})
            QCOMPARE(screen->size(), area->size());
    }

    // What the screens below the shell reach of it: the main window is their ShellServices.
    void servicesForTheScreens()
    {
        f().signInAsDealer();
        ShellServices& services = ShellServices::current();
        QCOMPARE(&services, static_cast<ShellServices*>(B2BMain));

        services.setBasketCaption(QStringLiteral("Sepetim(7)"));
        QCOMPARE(B2BMain->SepetimButton->text(), QStringLiteral("Sepetim(7)"));
        QCOMPARE(services.basketCaption(), QStringLiteral("Sepetim(7)"));
        services.refreshBasketCount();
        QVERIFY(B2BMain->Timer1->isActive());

        services.setAdvertisedProductId(42);
        QCOMPARE(B2BMain->resmid, 42);
        QCOMPARE(services.userNumber(), LoginForm->userSlot());
        QCOMPARE(services.visibleMainWindow(), static_cast<QWidget*>(B2BMain));

        // The history and the picture open for the current basket line's product, so the basket
        // holds one, of a product with a picture.
        f().erpExec(QStringLiteral("INSERT INTO KRT_BASKET (STOKID, CARIID, MIKTAR, FIYAT, TUTAR, ONAY) "
                                   "VALUES ((SELECT MIN(RECORDID) FROM USER_PROGRAM WHERE PARAMETRE=1), ?, "
                                   "1, 10, 10, 0)"),
                    {ShellFixture::dealer().id});
        QPointer<TBasketForm> before = BasketForm;
        services.openScreen(ShellScreen::Basket);
        QVERIFY(BasketForm != before.data());
        QCOMPARE(BasketForm->parentWidget(), B2BMain->screenArea());
        QCOMPARE(modalDuring([&services] { services.openProductHistory(ProductOrigin::Basket); }),
                 StokAnaliz);
        QCOMPARE(StokAnaliz->mode, ProductOrigin::Basket);
        // The start-up instance, first shown here, built its controls for that showing.
        QVERIFY(StokAnaliz->grid() && StokAnaliz->productBox());
        QCOMPARE(modalDuring([&services] { services.openProductImage(ProductOrigin::Basket); }), Gorsel);
        QCOMPARE(Gorsel->mode, ProductOrigin::Basket);

        // Without a main window the screens get the do-nothing default.
        f().stopClient();
        QCOMPARE(ShellServices::current().userNumber(), 1);
        QCOMPARE(ShellServices::current().visibleMainWindow(), nullptr);
    }

    void dialogCommands()
    {
        f().signInAsDealer();
        QCOMPARE(modalDuring([] { B2BMain->BankaButton->click(); }), BankaHesap);
        QCOMPARE(modalDuring([] { B2BMain->OneriButton->click(); }), OneriSikayet);
        QCOMPARE(modalDuring([] { B2BMain->AyarlarButton->click(); }), ThemeForm);
        QCOMPARE(modalDuring([] { B2BMain->VelmoraButton->click(); }), nullptr);
    }

    void exitCommand()
    {
        f().signInAsDealer();
        f().messages.answerConfirm(false);
        B2BMain->CikisButton->click();
        QCOMPARE(f().endRequests, 0);
        QCOMPARE(f().messages.shown.constLast().text,
                 QStringLiteral("Program Kapatılıyor Onaylıyor musunuz?"));
        QCOMPARE(f().messages.shown.constLast().caption, QStringLiteral("Onay Penceresi"));
        QCOMPARE(f().messages.shown.constLast().icon, MessageService::Icon::None);
        B2BMain->CikisButton->click();
        QCOMPARE(f().endRequests, 1);

        // Closing the window ends the program without asking.
        f().messages.clear();
        B2BMain->close();
        QCOMPARE(f().endRequests, 2);
        QVERIFY(f().messages.shown.isEmpty());
    }

    void announcementStripFollowsTheFirstRow()
    {
        f().signInAsDealer();
        f().erpExec("DELETE FROM REKLAM");
        f().erpExec("INSERT INTO REKLAM (REKLAMTEXT) VALUES (?)", {QStringLiteral("<b>Birinci</b> duyuru")});
        f().erpExec("INSERT INTO REKLAM (REKLAMTEXT) VALUES (?)", {QStringLiteral("İkinci duyuru")});
        B2BMain->Timer5Timer();
        QCOMPARE(B2BMain->Marquee->text(), QStringLiteral("<b>Birinci</b> duyuru"));
        QCOMPARE(B2BMain->Timer5->interval(), 180000);

        f().erpExec("UPDATE REKLAM SET REKLAMTEXT=? WHERE REKLAMTEXT LIKE '%Birinci%'",
                    {QStringLiteral("Yeni yıl")});
        B2BMain->Timer5Timer();
        QCOMPARE(B2BMain->Marquee->text(), QStringLiteral("Yeni yıl"));

        // With every row gone the strip keeps its last text.
        f().erpExec("DELETE FROM REKLAM");
        B2BMain->Timer5Timer();
        QCOMPARE(B2BMain->Marquee->text(), QStringLiteral("Yeni yıl"));
    }

    void timersOfTheShownWindow()
    {
        int announcements = 0;
        B2BMain->announcementJob = [&announcements] { ++announcements; };
        B2BMain->replyCount = [] { throw std::runtime_error("no replies table"); };
        f().signInAsDealer();

        QVERIFY(B2BMain->clientPanel()->hasBackground());
        // A failing first reply count leaves the reply watcher stopped, silently.
        QVERIFY(!B2BMain->Timer6->isActive());
        QVERIFY(B2BMain->Timer5->isActive());
        QCOMPARE(B2BMain->Timer5->interval(), 1000);
        B2BMain->Timer5Timer();
        QCOMPARE(announcements, 1);
        QCOMPARE(B2BMain->Timer5->interval(), 180000);

        // An error in an announcement tick leaves that timer stopped.
        B2BMain->announcementJob = [] { throw std::runtime_error("strip failed"); };
        fire(B2BMain->Timer5);
        QVERIFY(!B2BMain->Timer5->isActive());
        QCOMPARE(f().messages.lastText(), QStringLiteral("strip failed"));
        QVERIFY2(f().messages.shown.size() == 1, qPrintable(f().messages.texts().join(" | ")));
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
