#include "demotour.h"

#include "b2bmain.h"
#include "basket.h"
#include "basketform.h"
#include "datagrid.h"
#include "extreform.h"
#include "fbanner.h"
#include "gridview.h"
#include "loginform.h"
#include "programend.h"
#include "quickorder.h"
#include "quickorderform.h"
#include "quickordermodel.h"
#include "screencapture.h"
#include "searchform.h"
#include "stokincele.h"
#include "tdm.h"
#include "tourwait.h"
#include "uppercaseedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextStream>
#include <QTimer>
#include <exception>
#include <stdexcept>

namespace {

// Time for a window to paint and its pictures to load before it is photographed.
constexpr int SettleMilliseconds = 700;
// The longest wait for the client to reach a state; generous for a loaded machine.
constexpr int StepTimeoutMilliseconds = 30000;
// What the demo dealer looks for: brake parts, of which the demo catalogue has many.
const QString SearchWords = QStringLiteral("FREN");
// How far down the results the tour looks for a product with a picture to inspect.
constexpr int InspectedRows = 30;
// Products the quick order's list names: three by their codes and one by its OEM number.
constexpr int QuickOrderProducts = 4;

[[noreturn]] void fail(const QString& reason)
{
    throw std::runtime_error(reason.toStdString());
}

void waitFor(const std::function<bool()>& condition, const QString& what)
{
    if (!TourWait::until(condition, StepTimeoutMilliseconds))
        fail(what);
}

void selectRow(DataGrid* grid, int row)
{
    GridView* view = grid->view();
    view->setCurrentIndex(view->model()->index(row, grid->columnIndex(QStringLiteral("ADI"))));
}

} // namespace

DemoTour::DemoTour(ScreenCapture& capture, const DealerLogin& dealer) : m_capture(capture), m_dealer(dealer)
{
    // The client asks to end (a failed bootstrap, "Çıkış") by leaving every event loop; the tour
    // notes the request and stops with it instead.
    ProgramEnd::setHandler([this] { m_endRequested = true; });
}

DemoTour::~DemoTour()
{
    ProgramEnd::setHandler({});
}

void DemoTour::run()
{
    signIn();
    closeBanner();
    searchProducts();
    inspectProducts();
    quickOrder();
    showBasket();
    showScreen(ShellScreen::Campaign, QStringLiteral("kampanya"));
    showStatement();
    showScreen(ShellScreen::MyOrders, QStringLiteral("siparislerim"));
    showScreen(ShellScreen::BankAccounts, QStringLiteral("banka-hesap-bilgileri"));
    showScreen(ShellScreen::Messages, QStringLiteral("oneri-sikayet"));
    photograph(QStringLiteral("ayarlar"), [] { B2BMain->AyarlarClick(); });
}

// Steps -------------------------------------------------------------------------------------------

void DemoTour::signIn()
{
    LoginForm->show();
    LoginForm->raise();
    LoginForm->activateWindow();
    // The connection bootstrap runs when the login window becomes active.
    waitFor([] { return LoginForm->isActiveWindow(); },
            QStringLiteral("the login window did not become active"));
    checkClient(QStringLiteral("connecting to the ERP database"));

    LoginForm->KodEdit->setText(m_dealer.code);
    LoginForm->SifreEdit->setText(m_dealer.password);
    LoginForm->HatirlaCheck->setChecked(false);
    TourWait::pause(SettleMilliseconds);
    capture(QStringLiteral("giris"));

    LoginForm->GirisButton->click();
    checkClient(QStringLiteral("signing in as ") + m_dealer.code);
    waitFor([] { return LoginForm->signedIn() && B2BMain->isVisible(); },
            QStringLiteral("the main window did not show after the login"));
}

void DemoTour::closeBanner()
{
    // The login shows the distributor's banner when it has one; the dealer reads it and closes it.
    if (!FBanner || !FBanner->isVisible())
        return;
    TourWait::pause(SettleMilliseconds);
    capture(QStringLiteral("banner"));
    FBanner->close();
    checkClient(QStringLiteral("the banner"));
}

void DemoTour::searchProducts()
{
    ShellServices::current().openScreen(ShellScreen::Search);
    checkClient(QStringLiteral("opening the product search"));
    if (!SearchForm || !SearchForm->isVisible())
        fail(QStringLiteral("the product search screen is not showing"));
    SearchForm->searchBox()->setText(SearchWords);
    SearchForm->searchButton()->click();
    checkClient(QStringLiteral("searching for ") + SearchWords);
    if (SearchForm->grid()->rowCount() == 0)
        fail(QStringLiteral("the search for %1 found no product").arg(SearchWords));
    // The advertisement column and the announcement strip have had their first tick by now.
    TourWait::pause(2 * SettleMilliseconds);
    capture(QStringLiteral("urun-arama"));
}

void DemoTour::inspectProducts()
{
    DataGrid* results = SearchForm->grid();
    const int rows = qMin(results->rowCount(), InspectedRows);

    // The first product with a picture is inspected, photographed and put into the basket twice
    // over; its history and its picture are shown while it is the selected product.
    int row = 0;
    bool inspected = false;
    for (; row < rows && !inspected; ++row) {
        inspected = inspect(row, [this](TStokIncele& dialog) {
            if (!dialog.pictureCaption().isEmpty())
                return false;
            dialog.quantityBox()->setValue(2);
            TourWait::pause(SettleMilliseconds);
            capture(QStringLiteral("urun-incele"));
            return true;
        });
    }
    if (!inspected)
        fail(QStringLiteral("none of the first %1 products found has a picture").arg(rows));
    photograph(QStringLiteral("urun-gecmisi"),
               [] { ShellServices::current().openProductHistory(ProductOrigin::Search); });
    photograph(QStringLiteral("urun-gorseli"),
               [] { ShellServices::current().openProductImage(ProductOrigin::Search); });

    // A second product, so that the basket has more than one line.
    if (row >= results->rowCount())
        fail(QStringLiteral("the search found no second product to inspect"));
    inspect(row, [](TStokIncele& dialog) {
        dialog.quantityBox()->setValue(1);
        return true;
    });
}

// "Hızlı Sipariş": a list pasted as a spreadsheet copies it (codes of the search results written
// the dealer's way, an OEM number, a code nobody has, a quantity of 0), the preview photographed,
// the found lines put into the basket. The list names none of the products the inspection put
// into the basket: the basket keeps one line per product, so a product named twice would make the
// basket a line shorter than the walk.
void DemoTour::quickOrder()
{
    DataGrid* results = SearchForm->grid();
    QList<int> rows;
    for (int row = 0; row < results->rowCount() && rows.size() < QuickOrderProducts; ++row)
        if (!m_putIntoBasket.contains(results->cellText(row, QStringLiteral("KOD"))))
            rows << row;
    if (rows.size() < QuickOrderProducts)
        fail(QStringLiteral("the search found too few products for the quick order"));
    QString list = QStringLiteral("Ürün Kodu\tMiktar\n");
    for (int i = 0; i < QuickOrderProducts - 1; ++i)
        list += results->cellText(rows[i], QStringLiteral("KOD")).toLower().remove(u'-') +
                QStringLiteral("\t%1\n").arg(i + 2);
    list += results->cellText(rows.last(), QStringLiteral("OZELALAN1")) + QStringLiteral("\t1\n");
    list += QStringLiteral("YOK-12345\t2\n");
    list += results->cellText(rows.first(), QStringLiteral("KOD")) + QStringLiteral("\t0\n");

    B2BMain->HizliSiparisClick();
    checkClient(QStringLiteral("opening the quick order"));
    if (!QuickOrderForm || !QuickOrderForm->isVisible())
        fail(QStringLiteral("the quick order screen is not showing"));
    QGuiApplication::clipboard()->setText(list);
    QuickOrderForm->input()->setFocus();
    QuickOrderForm->input()->paste();
    QuickOrderForm->checkButton()->click();
    checkClient(QStringLiteral("checking the pasted list"));
    const QuickOrder& order = QuickOrderForm->model()->order();
    const QList<int> found = order.linesToAdd();
    if (found.size() < QuickOrderProducts - 1)
        fail(QStringLiteral("the quick order found fewer than three of the pasted products"));
    // An OEM number may also be another product's number: a product already in the basket would
    // merge into its line there.
    for (int line : found) {
        const QString code = order.line(line).product()->code;
        if (m_putIntoBasket.contains(code))
            fail(QStringLiteral("line %1 of the quick order (\"%2\") is %3, which the %4 put into the basket "
                                "already; the basket keeps one line per product")
                     .arg(order.line(line).row)
                     .arg(order.line(line).codeText, code, m_putIntoBasket.value(code)));
    }
    TourWait::pause(SettleMilliseconds);
    capture(QStringLiteral("hizli-siparis"));

    QStringList added;
    for (int line : found)
        added << order.line(line).product()->code;
    QuickOrderForm->addButton()->click();
    // The summary of what went into the basket is the expected answer, not a fault.
    for (const ScriptedMessageService::Shown& shown : std::as_const(m_messages.shown))
        if (shown.kind == QLatin1String("box") && shown.caption == QLatin1String("Hızlı Sipariş"))
            QTextStream(stdout) << "The quick order said \"" << shown.text << "\"" << Qt::endl;
    m_messages.shown.removeIf(
        [](const ScriptedMessageService::Shown& shown) { return shown.kind == QLatin1String("box"); });
    checkClient(QStringLiteral("putting the quick order into the basket"));
    for (const QString& code : std::as_const(added))
        putIntoBasket(code, QStringLiteral("quick order"));
    m_basketLines = DM->BasketGet->recordCount();
    TourWait::pause(SettleMilliseconds);
    capture(QStringLiteral("hizli-siparis-eklendi"));
}

void DemoTour::putIntoBasket(const QString& code, const QString& step)
{
    m_putIntoBasket.insert(code, step);
    QTextStream(stdout) << "Into the basket: " << code << " (" << step << ")" << Qt::endl;
}

// Opens the inspection dialog for a row of the search results; when `act` answers true, the shown
// product is put into the basket with the quantity `act` set.
bool DemoTour::inspect(int row, const std::function<bool(TStokIncele&)>& act)
{
    DataGrid* results = SearchForm->grid();
    selectRow(results, row);
    const QString code = results->cellText(row, QStringLiteral("KOD"));
    bool added = false;
    const auto whileOpen = [&](QDialog& dialog) {
        auto* inspection = qobject_cast<TStokIncele*>(&dialog);
        if (!inspection)
            fail(QStringLiteral("another dialog opened instead of the product inspection"));
        if (inspection->codeLabel()->text() != code)
            fail(QStringLiteral("the inspection dialog shows %1 instead of %2")
                     .arg(inspection->codeLabel()->text(), code));
        if (!act(*inspection))
            return;
        inspection->addButton()->click();
        added = true;
    };
    const bool opened = runCommand([] { SearchForm->detailsButton()->click(); }, whileOpen);
    checkClient(QStringLiteral("inspecting ") + code);
    if (!opened)
        fail(QStringLiteral("the inspection dialog did not open for ") + code);
    if (added)
        putIntoBasket(code, QStringLiteral("product inspection"));
    return added;
}

void DemoTour::showBasket()
{
    ShellServices::current().openScreen(ShellScreen::Basket);
    checkClient(QStringLiteral("opening the basket"));
    waitFor(
        [this] {
            return BasketForm && BasketForm->isVisible() && BasketForm->grid()->rowCount() >= m_basketLines;
        },
        QStringLiteral("the basket does not show the %1 lines put into it").arg(m_basketLines));
    // The toolbar's "Sepetim(n)" follows about a second after the last change.
    waitFor(
        [] {
            return ShellServices::current().basketCaption() ==
                   Basket::caption(BasketForm->grid()->rowCount());
        },
        QStringLiteral("the basket count on the toolbar did not follow the basket"));
    TourWait::pause(SettleMilliseconds);
    capture(QStringLiteral("sepetim"));
}

// The statement of the last twelve months, listed as the dealer lists it: the demo's record
// reaches further back on every day, so it is never empty.
void DemoTour::showStatement()
{
    ShellServices::current().openScreen(ShellScreen::Statement);
    checkClient(QStringLiteral("opening the statement"));
    if (!ExtreForm || !ExtreForm->isVisible())
        fail(QStringLiteral("the statement screen is not showing"));
    ExtreForm->startDateBox()->setDate(ExtreForm->endDateBox()->date().addYears(-1));
    ExtreForm->listButton()->click();
    checkClient(QStringLiteral("listing the statement"));
    if (ExtreForm->grid()->rowCount() == 0)
        fail(QStringLiteral("the statement of the last twelve months lists no movement"));
    TourWait::pause(SettleMilliseconds);
    capture(QStringLiteral("cari-hesap-ekstresi"));
}

void DemoTour::showScreen(ShellScreen screen, const QString& name)
{
    photograph(name, [screen] { ShellServices::current().openScreen(screen); });
}

// Runs a command that shows a screen and photographs it: a dialog while it is open, an embedded
// screen once it has painted.
void DemoTour::photograph(const QString& name, const std::function<void()>& command)
{
    const bool dialog = runCommand(command, [this, &name](QDialog&) { capture(name); });
    checkClient(QStringLiteral("showing ") + name);
    if (dialog)
        return;
    TourWait::pause(SettleMilliseconds);
    capture(name);
}

// Helpers -----------------------------------------------------------------------------------------

// A command that opens a modal dialog returns only when the dialog has closed, so the dialog is
// handled from a timer inside its own loop: once it is up and painted, `whileOpen` acts on it, and
// a dialog still open afterwards is closed. Answers whether a dialog opened.
bool DemoTour::runCommand(const std::function<void()>& command,
                          const std::function<void(QDialog&)>& whileOpen)
{
    bool opened = false;
    std::exception_ptr failure;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || opened)
            return;
        opened = true;
        poll.stop();
        try {
            TourWait::pause(SettleMilliseconds);
            if (dialog)
                whileOpen(*dialog);
        } catch (...) {
            failure = std::current_exception();
        }
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    command();
    poll.stop();
    if (failure)
        std::rethrow_exception(failure);
    return opened;
}

void DemoTour::capture(const QString& name)
{
    const QString file = m_capture.save(name);
    QTextStream(stdout) << file << Qt::endl;
}

// What the client said while the tour did a step: a message, an error box or a request to end
// stops the tour with its text; a question was answered Yes, as the dealer would.
void DemoTour::checkClient(const QString& step)
{
    if (m_endRequested)
        fail(QStringLiteral("the client ended itself while ") + step);
    QStringList said;
    for (const ScriptedMessageService::Shown& shown : std::as_const(m_messages.shown)) {
        if (shown.kind == QLatin1String("confirm"))
            QTextStream(stdout) << "The client asked \"" << shown.text << "\"; the tour answered Yes."
                                << Qt::endl;
        else
            said << shown.text;
    }
    m_messages.clear();
    if (!said.isEmpty())
        fail(QStringLiteral("the client said \"%1\" while %2")
                 .arg(said.join(QStringLiteral("\" and \"")), step));
}
