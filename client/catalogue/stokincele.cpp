/*
 * Shows one product with its prices and picture, and puts the typed quantity into the basket.
 * openFresh replaces the dialog that StokIncele names, sets mode and runs the new one; showing it
 * leads through showEvent to FormShow, which fills the labels and the picture from the row
 * productRow finds for the mode. The mode therefore has to be set before the dialog is shown.
 * addToBasket reads that row anew and closes the dialog on success, and done starts Timer1, which
 * brings the basket captions up to date.
 */
#include "stokincele.h"

#include "basket.h"
#include "basketlineentry.h"
#include "messageservice.h"
#include "picturecontrol.h"
#include "picturepreview.h"
#include "productsource.h"
#include "searchform.h"
#include "shellservices.h"
#include "tdm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

TStokIncele* StokIncele = nullptr;

const QString TStokIncele::NoPicture = QStringLiteral("Bu Ürünün Resmi Bulunmamaktadır");

namespace {

QLabel* boundLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    // The skin's own text colour, the one colour every skin keeps at full contrast on its
    // background: the selection colours are made for selected rows and read pale (or vanish) on
    // a dialog, and the dealer reads the price it is about to order at here.
    label->setForegroundRole(QPalette::WindowText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The label arrives with another parent; adding it to the layout makes it a child of the new box,
// which then owns it.
QGroupBox* captionedBox(const QString& caption, QLabel* label, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 2, 8, 4);
    layout->addWidget(label);
    return box;
}

// Read from the current row of Cari at each call, so DM must exist and Cari must stand on the row
// wanted.
int customerId()
{
    return DM->Cari->field(QStringLiteral("ID")).asInteger();
}

} // namespace

TStokIncele::TStokIncele(QWidget* parent, ScreenContents contents) : QDialog(parent)
{
    setObjectName(QStringLiteral("StokIncele"));
    setWindowTitle(QStringLiteral("Ürün İncele"));
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for, so
    // the dialog is left by its own buttons or by Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(974, 444);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    // Without the data module there is no connection to read from, and m_pictureData stays null.
    if (DM)
        m_pictureData =
            new Dataset(DM->ErpConnection, QStringLiteral("ResimData"), Dataset::Kind::Command, this);
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TStokIncele::buildContents()
{
    auto* layout = new QGridLayout(this);
    m_pictureGroup = new QGroupBox(QStringLiteral("Ürün Resmi"), this);
    m_pictureGroup->setObjectName(QStringLiteral("UrunResmi"));
    auto* pictureLayout = new QVBoxLayout(m_pictureGroup);
    m_picture = new PictureControl(m_pictureGroup);
    m_picture->setObjectName(QStringLiteral("Resim"));
    m_picture->setReadOnly(true);
    m_picture->setZoomBarVisible(true);
    pictureLayout->addWidget(m_picture, 1);
    m_noPicture = new QLabel(m_pictureGroup);
    m_noPicture->setObjectName(QStringLiteral("ResimYok"));
    m_noPicture->setAlignment(Qt::AlignCenter);
    m_noPicture->setWordWrap(true);
    QFont captionFont = m_noPicture->font();
    captionFont.setBold(true);
    m_noPicture->setFont(captionFont);
    // Hidden explicitly, so that showing the dialog does not bring it up; pictureCaption also
    // relies on this state to report an empty caption.
    m_noPicture->hide();
    pictureLayout->addWidget(m_noPicture);
    layout->addWidget(m_pictureGroup, 0, 0, 2, 1);

    auto* info = new QGroupBox(QStringLiteral("Ürün Bilgileri"), this);
    info->setObjectName(QStringLiteral("UrunBilgileri"));
    auto* infoLayout = new QVBoxLayout(info);
    m_code = boundLabel(info, "KodLabel");
    m_name = boundLabel(info, "AdiLabel");
    // A long product name wraps; the other fields keep their one line whole (a price cut in two
    // lines cannot be read).
    m_name->setWordWrap(true);
    m_brand = boundLabel(info, "MarkaLabel");
    m_price = boundLabel(info, "FiyatLabel");
    m_oem = boundLabel(info, "OemLabel");
    infoLayout->addWidget(captionedBox(QStringLiteral("Ürün Kodu :"), m_code, info));
    infoLayout->addWidget(captionedBox(QStringLiteral("Ürün Adı :"), m_name, info));
    infoLayout->addWidget(captionedBox(QStringLiteral("Markası :"), m_brand, info));
    infoLayout->addWidget(captionedBox(QStringLiteral("Fiyatı :"), m_price, info));
    infoLayout->addWidget(captionedBox(QStringLiteral("Oem Numarası :"), m_oem, info));
    layout->addWidget(info, 0, 1);

    auto* order = new QGroupBox(QStringLiteral("Sipariş Detayları"), this);
    order->setObjectName(QStringLiteral("SiparisDetaylari"));
    auto* orderRow = new QHBoxLayout(order);
    m_discount = boundLabel(order, "IskontoLabel");
    m_netPrice = boundLabel(order, "NetFiyatLabel");
    // The room the row has to spare goes to the three boxes alike, not to the widest one.
    orderRow->addWidget(captionedBox(QStringLiteral("İskonto Oranı :"), m_discount, order), 1);
    orderRow->addWidget(captionedBox(QStringLiteral("Net Fiyatı :"), m_netPrice, order), 1);
    auto* quantityBox = new QGroupBox(QStringLiteral("Sipariş Miktarı :"), order);
    auto* quantityRow = new QHBoxLayout(quantityBox);
    quantityRow->setContentsMargins(8, 2, 8, 4);
    m_quantity = new QSpinBox(quantityBox);
    m_quantity->setObjectName(QStringLiteral("Miktar"));
    // A spin box allows 0 to 99 by default; the full int range lets a quantity such as 250 be
    // typed. This range also admits zero and negative numbers.
    m_quantity->setRange(INT_MIN, INT_MAX);
    // Sized for quantities as dealers type them, not for the widest number of the range, so that
    // the prices beside it keep their room.
    m_quantity->setMinimumWidth(80);
    m_quantity->setValue(1);
    m_quantity->installEventFilter(this);
    // Keys reach the spin box's own text box first.
    if (auto* text = m_quantity->findChild<QLineEdit*>())
        text->installEventFilter(this);
    m_unit = boundLabel(quantityBox, "BirimLabel");
    quantityRow->addWidget(m_quantity, 1);
    quantityRow->addWidget(m_unit);
    orderRow->addWidget(quantityBox, 1);
    m_addButton = new QPushButton(QStringLiteral("Sepete Ekle"), order);
    m_addButton->setObjectName(QStringLiteral("SepeteEkleButton"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press one
    // of them. Both buttons give that up, which leaves Enter to the quantity box.
    m_addButton->setAutoDefault(false);
    m_cancelButton = new QPushButton(QStringLiteral("İptal"), order);
    m_cancelButton->setObjectName(QStringLiteral("IptalButton"));
    m_cancelButton->setAutoDefault(false);
    orderRow->addWidget(m_addButton);
    orderRow->addWidget(m_cancelButton);
    layout->addWidget(order, 1, 1);
    // The order details need the wider half: their prices and the quantity share one row.
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    layout->setRowStretch(0, 1);

    connect(m_addButton, &QPushButton::clicked, this, [this] { guarded([this] { addToBasket(); }); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TStokIncele::~TStokIncele()
{
    // Replaced before its count refresh came due: the refresh still happens.
    if (Timer1->isActive() && DM)
        guarded([this] { Timer1Timer(); });
    // By now openFresh may have stored a newer dialog here; clearing the reference unconditionally
    // would lose that one.
    if (StokIncele == this)
        StokIncele = nullptr;
}

void TStokIncele::openFresh(ProductOrigin mode)
{
    // deleteLater deletes only after control has returned to the event loop, so the old dialog may
    // still exist while the new one is created and shown. It is hidden at once to keep two dialogs
    // from standing side by side.
    if (StokIncele) {
        StokIncele->hide();
        StokIncele->deleteLater();
    }
    StokIncele = new TStokIncele(nullptr);
    StokIncele->mode = mode;
    StokIncele->exec();
}

Dataset* TStokIncele::productRow() const
{
    return ProductSource::forOrigin(mode).rows();
}

void TStokIncele::showEvent(QShowEvent* event)
{
    // The position is worked out from the fixed size of 974 x 444, whose centre is (486, 221):
    // with the main window centred at (960, 540) the dialog moves to (474, 319).
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Reacting to them would move the dialog and load the picture again.
    if (event->spontaneous())
        return;
    // Centred on the main window.
    if (QWidget* main = ShellServices::current().visibleMainWindow())
        move(main->frameGeometry().center() - rect().center());
    guarded([this] { FormShow(); });
}

// Without a current product the labels stay empty and the quantity keeps the 1 it was built with.
// Otherwise the quantity ends up focused and selected, so that the first digit typed replaces the
// 1.
void TStokIncele::FormShow()
{
    Dataset* row = productRow();
    if (!row || !row->isOpen() || row->isEmpty())
        return;
    bindLabels(*row);
    showPicture(*row);
    m_quantity->setFocus();
    m_quantity->selectAll();
}

// The price fields depend on the mode. A campaign row shows DOVIZLITL both as price and as net
// price, with no discount; the other modes take the net price from ISKONTOLUSU, and only the
// search row fills the discount, from ISKONTO.
void TStokIncele::bindLabels(Dataset& row)
{
    auto text = [&row](const char* field) { return row.field(QString::fromLatin1(field)).displayText(); };
    m_code->setText(text("KOD"));
    m_name->setText(text("ADI"));
    m_brand->setText(text("MARKA"));
    m_price->setText(text("DOVIZLITL"));
    m_oem->setText(text("OZELALAN1"));
    m_unit->setText(text("BIRIM"));
    if (mode == ProductOrigin::Campaign) {
        m_discount->clear();
        m_netPrice->setText(text("DOVIZLITL"));
    } else {
        m_discount->setText(mode == ProductOrigin::Search ? text("ISKONTO") : QString());
        m_netPrice->setText(text("ISKONTOLUSU"));
    }
}

// Both ways end with m_pictureData open on a field called LASTIMAGE: the advertisement query gives
// PICTURE that alias, so the check at the end serves either source.
void TStokIncele::showPicture(Dataset& row)
{
    Dataset& picture = *m_pictureData;
    if (mode == ProductOrigin::Advertisement) {
        picture.close();
        picture.setCommandText(
            QStringLiteral("SELECT STOKID,PICTURE AS LASTIMAGE FROM REKLAM_MEDIA WHERE ID=:ID"));
        picture.param(QStringLiteral("ID")).setValue(ShellServices::current().advertisedProductId());
        picture.open();
    } else {
        const int user = ShellServices::current().userNumber();
        // The request has to succeed before the user's row is opened, since it is the step that
        // names the product; openUserRow is given only the customer and the user.
        if (!PicturePreview::request(*DM, customerId(), user, row.field(QStringLiteral("ID")).asInteger(),
                                     row.field(QStringLiteral("PROGRAM_ADI")).asString())) {
            showNoPicture();
            return;
        }
        PicturePreview::openUserRow(picture, customerId(), user);
    }
    // No row and picture data that the control does not accept end alike, with the caption in
    // place of the picture.
    if (picture.isEmpty() ||
        !m_picture->setPictureData(picture.field(QStringLiteral("LASTIMAGE")).value().toByteArray()))
        showNoPicture();
}

void TStokIncele::showNoPicture()
{
    m_picture->clear();
    m_picture->hide();
    m_noPicture->setText(NoPicture);
    m_noPicture->show();
}

// isVisibleTo asks whether the label would show if its group did, so the answer is right even
// while the dialog itself is hidden.
QString TStokIncele::pictureCaption() const
{
    return m_noPicture->isVisibleTo(m_pictureGroup) ? m_noPicture->text() : QString();
}

// Watches the spin box and its inner text box, recognised by its parent. Enter on the main keys or
// the keypad orders the product.
bool TStokIncele::eventFilter(QObject* watched, QEvent* event)
{
    const bool quantityBox = watched == m_quantity || watched->parent() == m_quantity;
    if (quantityBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([this] { addToBasket(); });
            // The key is used up here; passed on, it would also reach the spin box and the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The row is looked up again rather than kept from FormShow, so the product is taken from the row
// that is current at the moment of ordering.
void TStokIncele::addToBasket()
{
    Dataset* row = productRow();
    if (!row || !row->isOpen() || row->isEmpty())
        return;
    const BasketProduct product = BasketProduct::fromRow(*DM, mode, *row);
    // The text is handed over, not the spin box's value, so on Enter an empty or half-typed entry
    // arrives as it stands instead of as the last valid number.
    const BasketLineEntry::Result result =
        BasketLineEntry(*DM, Messages()).addProduct(product, m_quantity->text());
    // Any other result leaves the dialog open with its quantity, so the dealer can correct it or
    // cancel.
    if (result == BasketLineEntry::Result::Added || result == BasketLineEntry::Result::Increased)
        accept();
}

void TStokIncele::done(int result)
{
    // accept and reject both pass through here. The dialog is hidden first, and the count is read
    // later, by the timer.
    QDialog::done(result);
    // The basket caption follows about a second after every closing, whatever closed it.
    Timer1->start();
}

// Also called directly by the destructor, hence the stop of a timer that may still be running. The
// lines are counted once, and the same caption goes to the main window and, while it is visible,
// to the search screen.
void TStokIncele::Timer1Timer()
{
    Timer1->stop();
    const QString caption = Basket::caption(Basket::lineCount(*DM));
    ShellServices::current().setBasketCaption(caption);
    if (SearchForm && SearchForm->isVisible())
        SearchForm->setBasketCaption(caption);
}
