#include "loginform.h"

#include "b2bmain.h"
#include "balancetext.h"
#include "basketstatement.h"
#include "brandpicture.h"
#include "connectionbootstrap.h"
#include "decimaltext.h"
#include "fbanner.h"
#include "installationsettings.h"
#include "loginsettings.h"
#include "messageservice.h"
#include "passwordbox.h"
#include "processorinformation.h"
#include "programend.h"
#include "shellopen.h"
#include "skincontroller.h"
#include "tdm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

// The constructor does not set this pointer; the destructor clears it when it still points to the
// window being destroyed.
TLoginForm* LoginForm = nullptr;

namespace {

// Sizes are in pixels, like the fixed geometry of the window, so the text keeps its proportion to
// the boxes whatever the font resolution.
QFont tahoma(int pixels, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The signed-in session goes on; only the remembering failed (the per-user key cannot be read
// or made), and the dealer must know that the next start will ask for the password.
const QString PasswordNotRemembered =
    QStringLiteral("Şifreniz bu bilgisayarda güvenli olarak saklanamadığı için hatırlanmayacaktır. "
                   "Bir sonraki girişte şifrenizi yeniden yazınız.");

// Key_Return is the main key and Key_Enter the one on the keypad. The type test must come first,
// because the cast is valid for key events alone.
bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Velmora Ruv B2B"));
    // Single fixed border and no title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(724, 214);
    setFont(tahoma(11));

    BigPicture = new QLabel(this);
    BigPicture->setObjectName(QStringLiteral("BigPicture"));
    BigPicture->setGeometry(0, 0, 385, 214);
    BigPicture->setPixmap(BrandPicture::large(BigPicture->size()));
    BigPicture->setAttribute(Qt::WA_TransparentForMouseEvents); // inactive, shown as drawn

    auto* group = new QGroupBox(QStringLiteral("Bayi Girişi"), this);
    group->setObjectName(QStringLiteral("BayiGirisi"));
    group->setGeometry(391, 3, 329, 208);

    auto* codeLabel = new QLabel(QStringLiteral("Bayi Kodu :"), group);
    codeLabel->setFont(tahoma(13, true));
    codeLabel->setGeometry(12, 26, 92, 30);
    KodEdit = new QLineEdit(group);
    KodEdit->setObjectName(QStringLiteral("KodEdit"));
    KodEdit->setFont(tahoma(19, true));
    KodEdit->setGeometry(106, 24, 210, 32);

    auto* passwordLabel = new QLabel(QStringLiteral("Şifre :"), group);
    passwordLabel->setFont(tahoma(13, true));
    passwordLabel->setGeometry(12, 64, 92, 30);
    SifreEdit = new QLineEdit(group);
    SifreEdit->setObjectName(QStringLiteral("SifreEdit"));
    SifreEdit->setFont(tahoma(19, true));
    SifreEdit->setGeometry(106, 62, 210, 32);
    makePasswordBox(SifreEdit);

    HatirlaCheck = new QCheckBox(QStringLiteral("Şifremi Hatırla"), group);
    HatirlaCheck->setObjectName(QStringLiteral("HatirlaCheck"));
    HatirlaCheck->setFont(tahoma(9, true, true));
    HatirlaCheck->setGeometry(106, 98, 210, 18);

    GirisButton = new QPushButton(QStringLiteral("Giriş"), group);
    GirisButton->setObjectName(QStringLiteral("GirisButton"));
    GirisButton->setFont(tahoma(13, true));
    GirisButton->setGeometry(106, 120, 100, 32);
    IptalButton = new QPushButton(QStringLiteral("İptal"), group);
    IptalButton->setObjectName(QStringLiteral("IptalButton"));
    IptalButton->setFont(tahoma(13, true));
    IptalButton->setGeometry(216, 120, 100, 32);
    // Enter is handled by the boxes themselves, never by a default button.
    for (QPushButton* button : {GirisButton, IptalButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    BottomStrip = new QLabel(group);
    BottomStrip->setObjectName(QStringLiteral("BottomStrip"));
    BottomStrip->setGeometry(6, 166, 317, 36);
    BottomStrip->setPixmap(BrandPicture::strip(BottomStrip->size()));
    BottomStrip->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter catches the mouse release on the strip.
    BottomStrip->installEventFilter(this);

    UserSlotGroup = new QGroupBox(this);
    UserSlotGroup->setObjectName(QStringLiteral("UserSlotGroup"));
    auto* slotRow = new QHBoxLayout(UserSlotGroup);
    m_slots = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* choice = new QRadioButton(QStringLiteral("%1. Kullanıcı").arg(i + 1), UserSlotGroup);
        slotRow->addWidget(choice);
        // The ids run from 0 to 4 while the labels run from 1 to 5; userSlotIndex() gives the id
        // and userSlot() the number on the label.
        m_slots->addButton(choice, i);
    }
    m_slots->button(0)->setChecked(true);
    // The group is hidden but still in use: its choice is restored by FormShow, tested by
    // guardAllowsSignIn and saved at the end of signIn.
    UserSlotGroup->hide();

    m_basketStatement = BasketStatement::lines();
    m_processor = std::make_unique<ProcessorInformation>();
    // The bootstrap receives the value DM has at this moment, and hands its titles back through
    // setTitles.
    m_bootstrap =
        std::make_unique<ConnectionBootstrap>(DM, [this](const QString& title) { setTitles(title); });

    KodEdit->installEventFilter(this);
    SifreEdit->installEventFilter(this);
    connect(GirisButton, &QPushButton::clicked, this, [this] { guarded([this] { GirisClick(); }); });
    connect(IptalButton, &QPushButton::clicked, this, [this] { guarded([this] { IptalClick(); }); });
    connect(HatirlaCheck, &QCheckBox::clicked, this, [this] { guarded([this] { HatirlaClick(); }); });
}

TLoginForm::~TLoginForm()
{
    if (LoginForm == this)
        LoginForm = nullptr;
}

// The previous object is destroyed. The new one must not be null, since signIn calls it without a
// test, and it must be set before the sign-in to have an effect.
void TLoginForm::setProcessorInformation(std::unique_ptr<ProcessorInformation> information)
{
    m_processor = std::move(information);
}

int TLoginForm::userSlotIndex() const
{
    // checkedId() is -1 when no button is checked.
    return m_slots->checkedId();
}

void TLoginForm::setUserSlotIndex(int index)
{
    if (QAbstractButton* choice = m_slots->button(index)) {
        choice->setChecked(true);
        return;
    }
    // An index without a button, such as -1 or 7, clears the choice. An exclusive group does not
    // let its checked button be unchecked, so exclusivity is lifted for the loop and restored
    // afterwards.
    m_slots->setExclusive(false);
    for (QAbstractButton* choice : m_slots->buttons())
        choice->setChecked(false);
    m_slots->setExclusive(true);
}

int TLoginForm::userSlot() const
{
    return userSlotIndex() + 1;
}

void TLoginForm::setTitles(const QString& title)
{
    QGuiApplication::setApplicationDisplayName(title);
    setWindowTitle(title);
    if (B2BMain)
        B2BMain->setWindowTitle(title);
}

// Events -----------------------------------------------------------------------------------------

bool TLoginForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // The base class finishes the activation first, because FormActivate may stay in the
        // bootstrap, or in its error box, for a long time.
        const bool result = QDialog::event(event);
        FormActivate();
        return result;
    }
    if (event->type() == QEvent::WindowDeactivate && m_bootstrapRunning)
        m_skipNextActivation = true; // a window of the run came over the login
    return QDialog::event(event);
}

bool TLoginForm::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the handling of the key here, so Enter reaches neither the box nor the
    // dialog. In the code box it moves on to the password; in the password box it signs in.
    if (watched == KodEdit && isEnter(event)) {
        SifreEdit->setFocus();
        return true;
    }
    if (watched == SifreEdit && isEnter(event)) {
        guarded([this] { GirisClick(); });
        return true;
    }
    if (watched == BottomStrip && event->type() == QEvent::MouseButtonRelease) {
        guarded([] {
            // The settings are read at each click, so a changed page takes effect without a
            // restart.
            const QString page = InstallationSettings().supplierWebPage();
            if (!page.isEmpty())
                Platform::openAddress(page);
        });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TLoginForm::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the login; "İptal" asks first.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TLoginForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once. The flag keeps FormShow to the first time, so that
    // stored settings do not overwrite what the dealer has typed since.
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void TLoginForm::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    // Closing the window before a sign-in ends the program; afterwards the main window carries on
    // without it.
    if (!m_signedIn)
        ProgramEnd::request();
}

// Window shown -----------------------------------------------------------------------------------

void TLoginForm::FormShow()
{
    // These titles stand until the bootstrap calls setTitles. With a release of 2.72 under Turkish
    // settings the login shows "Velmora Ruv v2,72" and the main window "Velmora Ruv v2,72.0".
    const QString release = DecimalText::shortest(ConnectionBootstrap::BuiltInRelease);
    setWindowTitle(ConnectionBootstrap::Distributor + QStringLiteral(" v") + release);
    if (B2BMain)
        B2BMain->setWindowTitle(windowTitle() + QStringLiteral(".0"));

    const LoginSettings settings;
    // Without stored settings the boxes stay as constructed and the dealer starts at the code.
    // Otherwise the code is filled in and the focus goes to the password.
    if (!settings.exists()) {
        KodEdit->setFocus();
        return;
    }
    KodEdit->setText(settings.customerCode());
    setUserSlotIndex(settings.userSlotIndex());

    // Without a stored skin the old Mac-like name is given, which no skin carries (the Mac-like
    // one is "McSkin"): the skin in use stays.
    const QString theme = settings.theme();
    if (B2BMain)
        B2BMain->dxSkinController1->setSkinName(theme.isEmpty() ? QStringLiteral("MacSkin") : theme);

    if (settings.remembersPassword()) {
        SifreEdit->setText(settings.rememberedPassword());
        // setChecked() does not emit clicked(), so filling the box does not run HatirlaClick and
        // write the setting back.
        HatirlaCheck->setChecked(true);
    } else {
        SifreEdit->clear();
        HatirlaCheck->setChecked(false);
    }
    SifreEdit->setFocus();
}

// Activation: the connection bootstrap ------------------------------------------------------------

void TLoginForm::FormActivate()
{
    if (m_bootstrapRunning || m_signedIn || ProgramEnd::requested())
        return;
    // The activation that follows the bootstrap's own error box would only fail again and show
    // the box again, without end; the next activation tries once more.
    if (m_skipNextActivation) {
        m_skipNextActivation = false;
        return;
    }
    m_bootstrapRunning = true;
    m_skipNextActivation = false;
    // The window answers while the directory is read (the dealer may type, move or close it);
    // signing in waits for the ERP session the run opens.
    GirisButton->setEnabled(false);
    const QPointer<TLoginForm> alive(this);
    guarded([this] { m_bootstrap->run(); });
    if (!alive)
        return; // the screens were taken down while the run waited
    GirisButton->setEnabled(true);
    m_bootstrapRunning = false;
}

// Commands ---------------------------------------------------------------------------------------

void TLoginForm::HatirlaClick()
{
    // Stores just the choice. The password itself is saved or forgotten at the end of a successful
    // signIn.
    LoginSettings().setRemembersPassword(HatirlaCheck->isChecked());
}

void TLoginForm::IptalClick()
{
    if (Messages().confirm(QStringLiteral("Çıkmak İstediğinizden Emin misiniz?"), QStringLiteral("Çıkış"),
                           MessageService::Icon::Question))
        ProgramEnd::request();
}

bool TLoginForm::guardAllowsSignIn() const
{
    if (!KodEdit->text().isEmpty())
        return true;
    return SifreEdit->text().isEmpty() || userSlotIndex() < 0;
}

void TLoginForm::GirisClick()
{
    if (m_bootstrapRunning || !guardAllowsSignIn())
        return;
    signIn();
}

// Checks customer and password first, and a failure there returns with the login still open. Then
// it registers the processor, swaps the windows, loads basket and balance, and saves the settings.
void TLoginForm::signIn()
{
    // Must come before processorId() is read further down.
    m_processor->activate();

    // Cari stays open on the customer's row until the end, because the basket query and the status
    // texts read fields from it. Do not reuse this dataset in between.
    Dataset* cari = DM->Cari;
    cari->close();
    // The datasets are shared and used again, and addSql adds a line to the statement. Without
    // clearSql the new text would follow the previous one.
    cari->clearSql();
    cari->addSql(QStringLiteral("Select * from CARI where KOD=:CODE"));
    cari->param(QStringLiteral("CODE")).setValue(KodEdit->text());
    cari->open();
    if (cari->isEmpty()) {
        Messages().showMessage(QStringLiteral("Böyle Bir Cari Kodu Sistemimize Kayıtlı Değildir"));
        return;
    }
    if (SifreEdit->text() != cari->field(QStringLiteral("OZELALAN5")).asString()) {
        Messages().showMessage(QStringLiteral("Şifrenizi yanlış girdiniz. Lütfen Tekrar Deneyiniz."));
        SifreEdit->setFocus();
        return;
    }

    const int customerId = cari->field(QStringLiteral("ID")).asInteger();
    const QString processorId = m_processor->processorId();
    Dataset* users = DM->UserLogin;
    users->close();
    users->clearSql();
    users->addSql(QStringLiteral("SELECT TOP 1 * FROM KRT_B2BUSERS WHERE CARIID=:CAR AND ADISOYADI=:P"));
    users->param(QStringLiteral("CAR")).setValue(customerId);
    users->param(QStringLiteral("P")).setValue(processorId);
    users->open();
    // No row means the first sign-in of this customer on this processor, so one is added; later
    // sign-ins find it and add nothing. The dataset is closed before its statement is replaced,
    // and execSql is used because an INSERT returns no rows to open.
    if (users->isEmpty()) {
        users->close();
        users->clearSql();
        users->addSql(
            QStringLiteral("INSERT INTO KRT_B2BUSERS (CARIID,SIRANO,DURUM,ADISOYADI) VALUES (:CAR,1,1,:P)"));
        users->param(QStringLiteral("CAR")).setValue(customerId);
        users->param(QStringLiteral("P")).setValue(processorId);
        users->execSql();
    }

    // Hidden, not closed: m_signedIn is still false here, so closeEvent would request the end of
    // the program.
    hide();

    Dataset* banners = DM->bkontrol;
    banners->close();
    banners->clearSql();
    banners->addSql(QStringLiteral("SELECT COUNT(*) FROM ZEP_BANNER"));
    banners->open();
    // COUNT(*) returns one row even for an empty table, so the first field can be read without an
    // isEmpty() test.
    if (banners->fieldAt(0).asInteger() > 0 && FBanner)
        FBanner->show();

    // Maximised; where no window manager maximises, the screen's work area is its size.
    if (QScreen* screen = B2BMain->screen())
        B2BMain->setGeometry(screen->availableGeometry());
    B2BMain->show();
    // From here on FormActivate starts no further bootstrap run and closing the login no longer
    // ends the program.
    m_signedIn = true;
    B2BMain->AramaClick();

    Dataset* basket = DM->BasketGet;
    basket->close();
    basket->clearSql();
    // The statement was fetched once in the constructor; it has to contain the parameters CID and
    // CGI that are set below.
    for (const QString& line : std::as_const(m_basketStatement))
        basket->addSql(line);
    basket->param(QStringLiteral("CID")).setValue(customerId);
    basket->param(QStringLiteral("CGI")).setValue(cari->field(QStringLiteral("OZELGRUP1")).asInteger());
    basket->open();

    Dataset* balance = DM->CariAylik;
    balance->close();
    balance->setCommandText(
        QStringLiteral("SELECT * FROM CARI_AYLIK WHERE AY=0 AND YIL=0 AND KARTID=:CARIID"));
    balance->param(QStringLiteral("CARIID")).setValue(customerId);
    balance->open();
    // A customer without a row for month 0 and year 0 gets a balance of 0, so the status line is
    // still filled.
    const double total = balance->isEmpty() ? 0.0 : balance->field(QStringLiteral("TOTAL")).asFloat();

    B2BMain->setStatusTexts(cari->field(QStringLiteral("KOD")).asString(),
                            cari->field(QStringLiteral("ADI")).asString(), BalanceText::statusText(total));

    // Saved after the queries above have succeeded, so a refused sign-in leaves the stored code
    // and password as they were.
    LoginSettings settings;
    settings.setCustomerCode(KodEdit->text());
    settings.setUserSlotIndex(userSlotIndex());
    if (!HatirlaCheck->isChecked()) {
        settings.forgetPassword();
    } else if (!settings.rememberPassword(SifreEdit->text())) {
        // The box is unticked to show what really happened. HatirlaClick does not run for this
        // change, since it comes from code and not from a click.
        HatirlaCheck->setChecked(false);
        Messages().showMessage(PasswordNotRemembered);
    }

    // Comes last, when BasketGet is already open for this customer.
    B2BMain->refreshBasketCount();
}
