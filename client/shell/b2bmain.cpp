/*
 * Builds the main window and drives its background work from five timers. The constructor lays out
 * the strip, toolbar, client panel and status line, ties the timers to their handlers, starts
 * Timer3 and installs the window as ShellServices; showing the window starts Timer5 and Timer6.
 * Timer3 fills the advertisement column and then starts Timer2, which scrolls it, while Timer1
 * runs only after a request to recount the basket. Toolbar clicks and openScreen share the same
 * command methods, which either embed a screen in the screen area or run a dialog. Customer,
 * advertisement and announcement data come from the datasets of DM.
 */
#include "b2bmain.h"

#include "advertisementcolumn.h"
#include "announcementstrip.h"
#include "bankahesap.h"
#include "basket.h"
#include "basketform.h"
#include "brandpicture.h"
#include "desktopalertstack.h"
#include "erpsessionopener.h"
#include "extreform.h"
#include "firsatform.h"
#include "gorsel.h"
#include "keyboardstate.h"
#include "loginform.h"
#include "messageservice.h"
#include "myordersform.h"
#include "onerisikayet.h"
#include "programend.h"
#include "programfolder.h"
#include "quickorderform.h"
#include "replywatcher.h"
#include "screenregistry.h"
#include "searchform.h"
#include "shellwidgets.h"
#include "skincontroller.h"
#include "standardicon.h"
#include "stokanaliz.h"
#include "stokincele.h"
#include "tdm.h"
#include "themeform.h"
#include "toolbarbutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

// The constructor does not set this pointer; the destructor clears it, and only when it still
// refers to the window being destroyed.
TB2BMain* B2BMain = nullptr;

TB2BMain::TB2BMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("B2BMain"));
    setWindowState(Qt::WindowMaximized);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    resize(1024, 684);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_announcementPanel = new QFrame(central);
    m_announcementPanel->setObjectName(QStringLiteral("AnnouncementPanel"));
    static_cast<QFrame*>(m_announcementPanel)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_announcementPanel->setFixedHeight(52);
    auto* stripLayout = new QHBoxLayout(m_announcementPanel);
    stripLayout->setContentsMargins(1, 1, 1, 1);
    Marquee = new AnnouncementStrip(m_announcementPanel);
    Marquee->setObjectName(QStringLiteral("Marquee"));
    Marquee->setSpacing(5);
    Marquee->setActive(true);
    // Held as a replaceable function: Timer5Timer runs whatever is stored here and skips an empty
    // one.
    announcementJob = [this] { refreshAnnouncement(); };
    stripLayout->addWidget(Marquee);
    layout->addWidget(m_announcementPanel);

    layout->addWidget(buildToolbar());

    m_clientPanel = new ClientPanel(central);
    m_clientPanel->setObjectName(QStringLiteral("ClientPanel"));
    layout->addWidget(m_clientPanel, 1);
    setCentralWidget(central);

    QStatusBar* status = statusBar();
    status->setFixedHeight(19);
    status->setSizeGripEnabled(false);
    // A width of 0 marks the panel that takes the remaining room: it gets stretch 1 and no frame,
    // while the first two stay fixed at 200 and 300 pixels.
    const int widths[3] = {200, 300, 0};
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(status);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        if (widths[i] > 0) {
            m_statusPanels[i]->setFixedWidth(widths[i]);
            m_statusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Raised);
            status->addWidget(m_statusPanels[i]);
        } else {
            status->addWidget(m_statusPanels[i], 1);
        }
    }

    dxSkinController1 = new SkinController(this);
    dxSkinController1->setObjectName(QStringLiteral("dxSkinController1"));
    AlertStack = new DesktopAlertStack(this);
    AlertStack->setObjectName(QStringLiteral("AlertStack"));
    QFont alertHeader(QStringLiteral("Segoe UI"));
    alertHeader.setPixelSize(12);
    alertHeader.setBold(true);
    AlertStack->setHeaderFont(alertHeader);
    auto* replies = new ReplyWatcher(AlertStack, this);
    // replyCount stores the starting number in cevapsayi and replyWatch hands that same field to
    // each check, so the count has to run before the first check. Both lambdas hold the watcher by
    // plain pointer, so it must live as long as they can be called.
    replyCount = [this, replies] { cevapsayi = replies->flaggedReplies(); };
    replyWatch = [this, replies] { replies->check(cevapsayi); };

    // The timers are only configured here. Each is a repeating QTimer, so a handler that wants a
    // single run or a pause has to stop its timer itself. At 20 ms Timer2 gives about 50 scroll
    // steps a second; Timer6 checks for replies once a minute.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(20);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1000);
    Timer5 = new QTimer(this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setInterval(1000);
    Timer6 = new QTimer(this);
    Timer6->setObjectName(QStringLiteral("Timer6"));
    Timer6->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    connect(Timer2, &QTimer::timeout, this, [this] { guarded([this] { Timer2Timer(); }); });
    connect(Timer3, &QTimer::timeout, this, [this] { guarded([this] { Timer3Timer(); }); });
    connect(Timer5, &QTimer::timeout, this, [this] { guarded([this] { Timer5Timer(); }); });
    connect(Timer6, &QTimer::timeout, this, [this] { guarded([this] { Timer6Timer(); }); });

    connect(m_clientPanel, &ClientPanel::screenAreaResized, this, [this] { resizeEmbeddedScreens(); });
    // exchange reads the flag and clears it in one step, so Timer2 restarts here only if
    // Timer2Timer had parked it. A column that comes into sight before its first build therefore
    // does not start scrolling.
    connect(advertisementColumn(), &AdvertisementColumn::cameIntoSight, this, [this] {
        if (std::exchange(m_scrollWaitsForSight, false))
            Timer2->start();
    });
    connect(advertisementColumn(), &AdvertisementColumn::tileClicked, this,
            [this](int productId) { guarded([this, productId] { advertisementClicked(productId); }); });

    // Caught by the window before its controls.
    auto* statement = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11), this);
    // With the window context the shortcut works whichever control of this window has the focus,
    // but not while another top-level window is active.
    statement->setContext(Qt::WindowShortcut);
    connect(statement, &QShortcut::activated, this, [this] { guarded([this] { EkstreClick(); }); });

    // FormCreate comes before Timer3 because it creates the picture folder that Timer3Timer hands
    // to the column. The window is installed as ShellServices last, when the widgets and timers
    // its methods use exist.
    FormCreate();
    Timer3->start();
    ShellServices::install(this);
}

TB2BMain::~TB2BMain()
{
    // Another object may have been installed since, so the registration is withdrawn only if it is
    // still this one. It happens here, before the base class deletes the child widgets the
    // services rely on.
    if (&ShellServices::current() == this)
        ShellServices::install(nullptr);
    if (B2BMain == this)
        B2BMain = nullptr;
}

QWidget* TB2BMain::buildToolbar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Toolbar"));
    bar->setFixedHeight(72);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    const QSize normal(78, 58);
    const QSize tall(78, 64);
    // Creates one button, stores it in the member passed by reference and appends it to the row,
    // so the order of the calls is the order on screen. The click handler copies the command
    // pointer, because the lambda's parameters are gone when the click comes.
    auto add = [&](ToolbarButton*& button, const char* name, const QString& caption,
                   QStyle::StandardPixmap picture, const QSize& size, void (TB2BMain::*command)()) {
        button = new ToolbarButton(caption, deferredStandardIcon(picture), size, bar);
        button->setObjectName(QString::fromLatin1(name));
        row->addWidget(button, 0, Qt::AlignTop);
        if (command)
            connect(button, &QAbstractButton::clicked, this,
                    [this, command] { guarded([this, command] { (this->*command)(); }); });
    };
    add(AramaButton, "AramaButton", QStringLiteral("Ürün Arama"), QStyle::SP_FileDialogContentsView, normal,
        &TB2BMain::AramaClick);
    add(KampanyaButton, "KampanyaButton", QStringLiteral("Kampanya"), QStyle::SP_DialogYesButton, normal,
        &TB2BMain::KampanyaClick);
    add(SepetimButton, "SepetimButton", QStringLiteral("Sepetim"), QStyle::SP_DriveHDIcon, normal,
        &TB2BMain::SepetimClick);
    add(HizliSiparisButton, "HizliSiparisButton", QStringLiteral("Hızlı Sipariş"),
        QStyle::SP_FileDialogNewFolder, normal, &TB2BMain::HizliSiparisClick);
    add(EkstreButton, "EkstreButton", QStringLiteral("Cari Hesap Ekstresi"),
        QStyle::SP_FileDialogDetailedView, tall, &TB2BMain::EkstreClick);
    add(BankaButton, "BankaButton", QStringLiteral("Banka Hesap Bilgileri"), QStyle::SP_DirHomeIcon, normal,
        &TB2BMain::BankaClick);
    add(SiparislerimButton, "SiparislerimButton", QStringLiteral("Siparişlerim"),
        QStyle::SP_FileDialogListView, normal, &TB2BMain::SiparislerimClick);
    add(OneriButton, "OneriButton", QStringLiteral("Öneri-Şikayet"), QStyle::SP_MessageBoxQuestion, normal,
        &TB2BMain::OneriClick);
    // The null command means no click handler is connected here.
    add(VelmoraButton, "VelmoraButton", QStringLiteral("VELMORA RUV"), QStyle::SP_ComputerIcon, normal,
        nullptr);
    add(AyarlarButton, "AyarlarButton", QStringLiteral("Ayarlar"), QStyle::SP_FileDialogInfoView, normal,
        &TB2BMain::AyarlarClick);
    // The stretch takes the spare width, which pushes the exit button to the right edge.
    row->addStretch(1);
    add(CikisButton, "CikisButton", QStringLiteral("Çıkış"), QStyle::SP_DialogCloseButton, QSize(70, 64),
        &TB2BMain::CikisClick);
    return bar;
}

QWidget* TB2BMain::screenArea() const
{
    return m_clientPanel->screenArea();
}

AdvertisementColumn* TB2BMain::advertisementColumn() const
{
    return m_clientPanel->advertisementColumn();
}

QString TB2BMain::pictureCacheFolder()
{
    return ProgramFolder::filePath(QStringLiteral("Temp"));
}

void TB2BMain::FormCreate()
{
    // Each top-level window of the client has its own taskbar button; nothing to set here.
    ShellWidgets::applyGridTexts();
    Platform::switchCapsLockOn();
    // mkpath also succeeds when the folder already exists, so it can run at each start.
    QDir().mkpath(pictureCacheFolder());
}

void TB2BMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and must not repeat the start-up work. A show made by the program after a hide
    // does run FormShow again.
    if (!event->spontaneous())
        FormShow();
}

void TB2BMain::FormShow()
{
    // A failing first reply count leaves the watcher stopped.
    try {
        // The count gives replyWatch its starting value. If it throws, Timer6->start() is skipped
        // but the rest of FormShow still runs, so the announcement and the background do not
        // depend on it.
        if (replyCount)
            replyCount();
        Timer6->start();
    } catch (const std::exception&) {
    }
    // Timer5Timer leaves the interval at three minutes, so it is set back to one second here to
    // bring the text soon after each show.
    Timer5->setInterval(1000);
    Timer5->start();
    m_clientPanel->setBackground(BrandPicture::large(BrandPicture::designSize() * 2));
}

// Closing the window ends the program without the question that CikisClick asks. The screens leave
// the area first, before the close is accepted and the end is requested.
void TB2BMain::closeEvent(QCloseEvent* event)
{
    ScreenRegistry::leaveScreens(screenArea());
    event->accept();
    ProgramEnd::request();
}

void TB2BMain::resizeEmbeddedScreens()
{
    // While the window is minimised the screens keep their last size.
    if (isMinimized())
        return;
    QWidget* area = screenArea();
    // The list is built anew on each call because the form pointers can change or be null. Only a
    // visible screen whose parent is the area is resized; one shown elsewhere keeps its own size.
    const QList<QWidget*> screens{SearchForm, FirsatForm,   ExtreForm,
                                  BasketForm, MyOrdersForm, QuickOrderForm};
    for (QWidget* screen : screens)
        if (screen && screen->isVisible() && screen->parentWidget() == area)
            screen->resize(area->size());
}

// Commands --------------------------------------------------------------------------------------

void TB2BMain::AramaClick()
{
    ScreenRegistry::embedSearchScreen(screenArea());
}

void TB2BMain::KampanyaClick()
{
    ScreenRegistry::embed(FirsatForm, screenArea());
}

void TB2BMain::SepetimClick()
{
    ScreenRegistry::embed(BasketForm, screenArea());
}

void TB2BMain::HizliSiparisClick()
{
    ScreenRegistry::embed(QuickOrderForm, screenArea());
}

void TB2BMain::EkstreClick()
{
    ScreenRegistry::embed(ExtreForm, screenArea());
}

void TB2BMain::BankaClick()
{
    BankaHesap->exec();
}

void TB2BMain::SiparislerimClick()
{
    ScreenRegistry::embed(MyOrdersForm, screenArea());
}

void TB2BMain::OneriClick()
{
    OneriSikayet->exec();
}

void TB2BMain::AyarlarClick()
{
    ThemeForm->exec();
}

void TB2BMain::CikisClick()
{
    if (Messages().confirm(QStringLiteral("Program Kapatılıyor Onaylıyor musunuz?"),
                           QStringLiteral("Onay Penceresi"), MessageService::Icon::None))
        ProgramEnd::request();
}

// Status line and basket count -------------------------------------------------------------------

void TB2BMain::setStatusTexts(const QString& code, const QString& title, const QString& balance)
{
    m_statusPanels[0]->setText(QStringLiteral("CARİ KODU : ") + code);
    m_statusPanels[1]->setText(QStringLiteral("MÜŞTERİ ÜNVANI : ") + title);
    m_statusPanels[2]->setText(balance);
}

void TB2BMain::refreshBasketCount()
{
    // Starting a running QTimer restarts its interval, so a burst of requests ends in one count.
    // Requests at 0, 400 and 900 ms lead to a single count at about 1900 ms.
    Timer1->start();
}

QString TB2BMain::basketCaption() const
{
    // The button's text is the only place this class keeps the caption; there is no separate field
    // to hold in step.
    return SepetimButton->text();
}

void TB2BMain::setBasketCaption(const QString& caption)
{
    SepetimButton->setText(caption);
}

void TB2BMain::Timer1Timer()
{
    // Stopping first makes the repeating timer a one-shot, also on the early return below.
    Timer1->stop();
    // A refresh that arrives after the session ended (or before it began) has no basket to count.
    if (!DM->Cari->isOpen() || DM->Cari->isEmpty())
        return;
    SepetimButton->setText(Basket::caption(Basket::lineCount(*DM)));
    // The search screen shows its own copy of the caption, which is updated here only while that
    // screen is visible.
    if (SearchForm && SearchForm->isVisible())
        SearchForm->setBasketCaption(SepetimButton->text());
}

// Services for the screens ---------------------------------------------------------------------

int TB2BMain::userNumber() const
{
    // The login window's hidden user slot; the first user when none is chosen.
    const int slot = LoginForm ? LoginForm->userSlot() : 0;
    // Slots of 0 or below become user 1, while slot 3 stays 3.
    return slot >= 1 ? slot : 1;
}

QWidget* TB2BMain::visibleMainWindow() const
{
    // Callers get null while the window is hidden and must allow for it. The cast is needed
    // because a const method sees itself as const but the interface returns a plain QWidget
    // pointer.
    return isVisible() ? const_cast<TB2BMain*>(this) : nullptr;
}

void TB2BMain::openProductHistory(ProductOrigin origin)
{
    if (!StokAnaliz)
        return;
    // The mode has to be set before exec(), which returns only when the dialog is closed.
    StokAnaliz->mode = origin;
    StokAnaliz->exec();
}

void TB2BMain::openProductImage(ProductOrigin origin)
{
    if (!Gorsel)
        return;
    Gorsel->mode = origin;
    Gorsel->exec();
}

void TB2BMain::openScreen(ShellScreen screen)
{
    // The commands are called directly, without the guarded wrapper of the toolbar connections, so
    // an exception from one of them reaches the caller.
    switch (screen) {
    case ShellScreen::Search:
        AramaClick();
        break;
    case ShellScreen::Campaign:
        KampanyaClick();
        break;
    case ShellScreen::Basket:
        SepetimClick();
        break;
    case ShellScreen::Statement:
        EkstreClick();
        break;
    case ShellScreen::MyOrders:
        SiparislerimClick();
        break;
    case ShellScreen::BankAccounts:
        BankaClick();
        break;
    case ShellScreen::Messages:
        OneriClick();
        break;
    }
}

// Advertisement column ---------------------------------------------------------------------------

void TB2BMain::Timer3Timer()
{
    // The first build falls while the login is up. Without an ERP session (the bootstrap is
    // still reading the directory, or it failed and told the dealer why) it waits for the next
    // second: opening the dataset would try the ERP again on this thread and stack a second box
    // with the driver's words over the login.
    if (ErpSessionOpener::isOpening() || !DM->ErpConnection->isOpen())
        return;
    // Until this point the timer retries each second; from here the column is rebuilt every 900000
    // ms, which is 15 minutes. The new interval is set before the data is read, so a failure below
    // is tried again after 15 minutes and not after one second.
    Timer3->stop();
    Timer3->setInterval(900000);
    Timer3->start();
    Dataset* rows = DM->Reklam;
    if (!rows->isOpen())
        rows->open();
    advertisementColumn()->build(*rows, pictureCacheFolder());
    // Started even if the column is out of sight: the next tick of Timer2 then stops it again and
    // sets the waiting flag.
    Timer2->start();
}

void TB2BMain::Timer2Timer()
{
    // While the column cannot be seen (the window minimised or covered) the loop stands still,
    // and so does its timer: a client left behind other work all day does not wake 50 times a
    // second for nothing. It runs again as soon as the column comes into sight.
    if (advertisementColumn()->isPaused()) {
        Timer2->stop();
        // Without this flag the cameIntoSight handler would leave Timer2 stopped and the column
        // would stand still after coming back.
        m_scrollWaitsForSight = true;
        return;
    }
    advertisementColumn()->scrollStep();
}

void TB2BMain::advertisementClicked(int productId)
{
    Dataset* product = DM->reklamurun;
    // Closed before the parameters change, so that open() fetches the clicked product and not the
    // rows of the previous click.
    product->close();
    // The advertisement is priced for the customer's price group (OZELGRUP5), named as a group:
    // a group number in the customer parameter would be taken for the customer of that id.
    product->param(QStringLiteral("@carigrupid")).setValue(DM->Cari->field(QStringLiteral("ID")).asInteger());
    product->param(QStringLiteral("@CARIGRUP"))
        .setValue(DM->Cari->field(QStringLiteral("OZELGRUP5")).asInteger());
    product->param(QStringLiteral("@SFIELD")).setValue(productId);
    product->open();
    if (product->isEmpty())
        return;
    // The instance that is showing is destroyed; an earlier one that is closed goes too, so that
    // clicks over a long session do not pile up dialogs.
    if (StokIncele)
        ScreenRegistry::discard(StokIncele);
    // The dialog is not deleted after exec(); it stays in StokIncele until the next click that
    // finds a product discards it. A click that finds none returns earlier and leaves it alone.
    StokIncele = new TStokIncele(nullptr);
    StokIncele->mode = ProductOrigin::Advertisement;
    StokIncele->exec();
}

// Announcement and replies -----------------------------------------------------------------------

void TB2BMain::refreshAnnouncement()
{
    Dataset& announcement = *DM->ReklamQuery;
    announcement.close();
    // The statement is set on each run, so the result does not depend on what the query held
    // before. Only the row the dataset stands on after opening is read.
    announcement.setSql(QStringLiteral("SELECT REKLAMTEXT FROM REKLAM"));
    announcement.open();
    // An empty table keeps whatever the strip shows; an unchanged text is not set again.
    if (announcement.isEmpty())
        return;
    const QString text = announcement.field(QStringLiteral("REKLAMTEXT")).asString();
    if (Marquee->text() != text)
        Marquee->setText(text);
}

void TB2BMain::Timer5Timer()
{
    // The timer rests while the job runs and starts again afterwards, so the 180000 ms, three
    // minutes, count from the end of the job. If the job throws, the timer stays stopped until
    // FormShow starts it again.
    Timer5->stop();
    if (announcementJob)
        announcementJob();
    Timer5->setInterval(180000);
    Timer5->start();
}

void TB2BMain::Timer6Timer()
{
    // Stopped during the check so that a slow one cannot be overlapped by the next timeout; the
    // minute starts anew once it has finished.
    Timer6->stop();
    if (replyWatch)
        replyWatch();
    Timer6->start();
}
