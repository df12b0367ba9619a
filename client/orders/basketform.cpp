/*
 * Shows the basket dataset of the data module in an editable grid and turns the dealer's actions
 * into calls on Basket, OrderSubmission and the shell. Each showing reopens the basket and selects
 * a delivery type; the delivery choices are loaded from the database once they are needed. The
 * grid and the commands work on the same dataset, DM->BasketGet, so its current row is the line a
 * command acts on. A value still being edited has to be posted before a recalculation or an order.
 * Showing the form and running its commands need DM to be set.
 */
#include "basketform.h"

#include "basket.h"
#include "datagrid.h"
#include "messageservice.h"
#include "ordersubmission.h"
#include "shellservices.h"
#include "standardicon.h"
#include "tdm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TBasketForm* BasketForm = nullptr;

namespace {

// Prices and amounts are shown in whole cents; the stored values keep their decimals.
const QString MoneyFormat = QStringLiteral("#,##0.00");

// The picture of "Sipariş Gönder": a parcel with an arrow.
QIcon sendIcon()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 80, 30), 1.5));
    p.setBrush(QColor(215, 170, 100));
    p.drawRect(QRectF(6, 18, 26, 22));
    p.drawLine(QPointF(19, 18), QPointF(19, 40));
    p.setPen(QPen(QColor(40, 140, 60), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(28, 12), QPointF(43, 12));
    // The arrow head: both strokes meet at (43, 12), the end of the shaft drawn before.
    p.drawPolyline(QPolygonF({QPointF(37, 6), QPointF(43, 12), QPointF(37, 18)}));
    return QIcon(pixmap);
}

} // namespace

TBasketForm::TBasketForm(QWidget* parent, ScreenContents contents) : QWidget(parent)
{
    setObjectName(QStringLiteral("BasketForm"));
    setWindowFlags(Qt::FramelessWindowHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(1024, 605);
    // The contents are passed as a callback, so the member pointers stay null until buildContents
    // has run.
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TBasketForm::buildContents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    m_basketBox = new QGroupBox(QStringLiteral("Sepetim"), this);
    m_basketBox->setObjectName(QStringLiteral("SepetimUst"));
    // commitPendingEdit moves the focus here to pull it out of the grid. A group box without a
    // focus policy passes the focus on to one of its children, which could be the grid again.
    m_basketBox->setFocusPolicy(Qt::StrongFocus);
    auto* upper = new QVBoxLayout(m_basketBox);
    upper->setContentsMargins(2, 2, 2, 2);
    m_grid = new DataGrid(m_basketBox);
    m_grid->setObjectName(QStringLiteral("SepetGrid"));
    m_grid->setColumns({
        GridColumn::date(QStringLiteral("SAAT"), QStringLiteral("Sipariş Zamanı")).width(182),
        GridColumn::text(QStringLiteral("KODU"), QStringLiteral("Ürün Kodu")).width(198),
        GridColumn::text(QStringLiteral("STOKADI"), QStringLiteral("Ürün Adı")).width(359),
        GridColumn::textEditor(QStringLiteral("MIKTAR"), QStringLiteral("Miktar")).width(149),
        GridColumn::number(QStringLiteral("FIYAT"), QStringLiteral("Fiyat")).width(150).format(MoneyFormat),
        GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar"))
            .width(147)
            .format(MoneyFormat)
            .summary(SummaryKind::Sum, QStringLiteral("Toplam Tutar : #.00 TL")),
        GridColumn::checkBox(QStringLiteral("ONAY"), QStringLiteral("Onay?")).width(83),
    });
    m_grid->setEditingAllowed(true);
    m_grid->setAlwaysShowEditor(true);
    m_grid->setIncrementalSearchColumn(QStringLiteral("KODU"));
    m_grid->setColumnsFillWidth(true);
    m_grid->setRowHeight(50);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setFilterButtonsVisible(true);
    m_grid->setFooterVisible(true);
    // Without a data module the grid is still built, only without data.
    if (DM)
        m_grid->setDataSource(DM->BasketGetDs);
    upper->addWidget(m_grid);
    layout->addWidget(m_basketBox, 1);
    // Enter in the grid posts the edited line and recalculates the basket, so a new quantity takes
    // effect without a separate command.
    connect(m_grid, &DataGrid::enterPressed, this, [this] { guarded([this] { recalculate(); }); });

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("SatirMenu"));
    m_menu->addAction(deferredStandardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("İşaretle"), this,
                      [this] { guarded([this] { approveLine(); }); });
    m_menu->addAction(deferredStandardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("İşareti Kaldır"),
                      this, [this] { guarded([this] { unapproveLine(); }); });
    m_menu->addAction(deferredStandardIcon(QStyle::SP_TrashIcon), QStringLiteral("Sil"), this,
                      [this] { guarded([this] { removeLine(); }); });
    m_menu->addAction(deferredStandardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Stok Analizi"),
                      this, [this] { guarded([this] { showProductHistory(); }); });
    m_grid->setCellContextMenu(m_menu);

    auto* lower = new QGroupBox(QStringLiteral("Sepetim"), this);
    lower->setObjectName(QStringLiteral("SepetimAlt"));
    lower->setFixedHeight(141);
    auto* row = new QHBoxLayout(lower);
    row->setContentsMargins(4, 2, 4, 4);
    m_sendButton = new QToolButton(lower);
    m_sendButton->setObjectName(QStringLiteral("SiparisGonderButton"));
    m_sendButton->setText(QStringLiteral("Sipariş\nGönder"));
    m_sendButton->setIcon(sendIcon());
    m_sendButton->setIconSize(QSize(48, 48));
    m_sendButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_sendButton->setAutoRaise(true);
    m_sendButton->setFixedSize(102, 110);
    QFont bold = m_sendButton->font();
    bold.setBold(true);
    m_sendButton->setFont(bold);
    row->addWidget(m_sendButton);
    connect(m_sendButton, &QToolButton::clicked, this, [this] { guarded([this] { sendOrder(); }); });

    m_deliveryBox = new QGroupBox(QStringLiteral("Teslimat Şekli"), lower);
    m_deliveryBox->setObjectName(QStringLiteral("TeslimatSekli"));
    m_deliveryBox->setFixedWidth(185);
    m_deliveryLayout = new QVBoxLayout(m_deliveryBox);
    m_deliveryLayout->setContentsMargins(6, 2, 6, 2);
    m_deliveryLayout->setSpacing(1);
    // The group is exclusive by default, so at most one delivery type is checked. It starts empty;
    // fillDeliveryTypes adds the choices on the first showing.
    m_deliveryTypes = new QButtonGroup(this);
    row->addWidget(m_deliveryBox);

    auto* noteBox = new QGroupBox(QStringLiteral("Siparişinize Not Ekleyebilirsiniz"), lower);
    noteBox->setObjectName(QStringLiteral("NotKutusu"));
    auto* noteLayout = new QVBoxLayout(noteBox);
    noteLayout->setContentsMargins(4, 2, 4, 4);
    m_note = new QPlainTextEdit(noteBox);
    m_note->setObjectName(QStringLiteral("Not"));
    noteLayout->addWidget(m_note);
    row->addWidget(noteBox, 1);
    layout->addWidget(lower);
}

TBasketForm::~TBasketForm()
{
    // Clears the global only while it still refers to this instance, since a fresh screen may
    // already have replaced it.
    if (BasketForm == this)
        BasketForm = nullptr;
}

void TBasketForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event sent by the window system, such as a restore, must not reload the basket or
    // reset the chosen delivery type.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TBasketForm::FormShow()
{
    Basket::reopen(*DM);
    // The buttons outlive a hide, so filling again on a later showing would list each delivery
    // type twice. If the query gave no rows, the next showing tries again.
    if (m_deliveryTypes->buttons().isEmpty())
        fillDeliveryTypes();
    // Every showing goes back to the first choice, whatever was selected before. The check is
    // needed because constFirst() must not be called on an empty list.
    if (!m_deliveryTypes->buttons().isEmpty())
        m_deliveryTypes->buttons().constFirst()->setChecked(true);
}

void TBasketForm::fillDeliveryTypes()
{
    Dataset& general = *DM->General;
    // The General dataset is on loan from the data module: its previous result is dropped here and
    // its statement replaced, so no caller may rely on its rows across this call.
    general.close();
    general.setSql(QStringLiteral("select * from GRUP WHERE  TIP=1201"));
    general.open();
    for (general.first(); !general.eof(); general.next()) {
        auto* choice = new QRadioButton(general.field(QStringLiteral("IZAH")).asString(), m_deliveryBox);
        // The row's ID becomes the button's id, which is how selectedDeliveryType() gets the
        // database value back without a second lookup. A row with ID 7 gives a button whose
        // checkedId() is 7.
        m_deliveryTypes->addButton(choice, general.field(QStringLiteral("ID")).asInteger());
        m_deliveryLayout->addWidget(choice);
    }
    // Added after the last choice so that the buttons stay together at the top of the box.
    m_deliveryLayout->addStretch(1);
}

std::optional<int> TBasketForm::selectedDeliveryType() const
{
    // checkedId() would answer -1 here; the empty optional keeps "nothing chosen" from being taken
    // for an ID.
    if (!m_deliveryTypes->checkedButton())
        return std::nullopt;
    return m_deliveryTypes->checkedId();
}

QString TBasketForm::noteText() const
{
    QString text = m_note->toPlainText();
    // The editor separates lines with LF alone, so each break grows from one character to two.
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TBasketForm::commitPendingEdit()
{
    // Leaving the grid hands a value still in its cell editor over to the dataset.
    m_basketBox->setFocus();
    // Delivers events that are still queued, so that whatever the grid posted on losing the focus
    // has run before the dataset's state is read.
    QApplication::sendPostedEvents();
    Dataset& basket = *DM->BasketGet;
    // Posting is only done for a row in edit; with nothing changed the call has no effect on the
    // dataset.
    if (basket.state() == Dataset::State::Edit)
        basket.post();
}

void TBasketForm::recalculate()
{
    Dataset& basket = *DM->BasketGet;
    // Takes the typed quantity out of the edit buffer first, so that the recalculation does not
    // run beside an unposted row.
    if (basket.state() == Dataset::State::Edit)
        basket.post();
    Basket::recalculate(*DM);
}

// Writes ONAY on the current line, 1 for approved and 0 for not, then reopens the basket so the
// grid shows the stored state. On a closed or empty basket it does nothing, as there is no row to
// edit.
void TBasketForm::setApproval(int value)
{
    Dataset& basket = *DM->BasketGet;
    if (!basket.isOpen() || basket.isEmpty())
        return;
    basket.edit();
    basket.field(QStringLiteral("ONAY")).setValue(value);
    basket.post();
    Basket::reopen(*DM);
}

void TBasketForm::approveLine()
{
    setApproval(1);
}

void TBasketForm::unapproveLine()
{
    setApproval(0);
}

void TBasketForm::removeLine()
{
    Dataset& basket = *DM->BasketGet;
    if (!basket.isOpen() || basket.isEmpty())
        return;
    // Asked before anything changes; a refusal leaves both the line and the caption as they were.
    if (!Messages().confirm(QStringLiteral("Seçilen ürün sepetten çıkarılacaktır. Onaylıyor musunuz?"),
                            QStringLiteral("Onay"), MessageService::Icon::Warning))
        return;
    // The ID is read from the current row, so this has to happen before the basket is reopened and
    // the current row may be another one.
    Basket::removeLine(*DM, basket.field(QStringLiteral("ID")).asInteger());
    refreshBasketCaption();
    Basket::reopen(*DM);
}

void TBasketForm::refreshBasketCaption()
{
    // The count is taken from the data module again rather than from the grid, then turned into
    // the caption text and given to the shell.
    ShellServices::current().setBasketCaption(Basket::caption(Basket::lineCount(*DM)));
}

void TBasketForm::showProductHistory()
{
    ShellServices::current().openProductHistory(ProductOrigin::Basket);
}

void TBasketForm::sendOrder()
{
    // Must come first: a quantity or approval still in the cell editor would otherwise be missing
    // from the order.
    commitPendingEdit();
    OrderSubmission submission(*DM, Messages());
    // Registered before submit(), which is the call that can change the basket.
    submission.setBasketChanged([] { ShellServices::current().refreshBasketCount(); });
    // A missing delivery type is passed on as an empty optional; this screen does not refuse the
    // order itself.
    submission.submit(selectedDeliveryType(), noteText());
}
