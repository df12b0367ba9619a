/*
 * Shows the signed-in customer's orders and their lines in two nested grids and runs commands on
 * the focused order. Both grids work on datasets of the data module, so the filter, the open state
 * and the current row belong to those datasets and not to the form. A report command posts pending
 * note edits, filters the headers to one order, builds the report from both datasets, hands it on
 * and lifts the filter. Reordering also posts the notes, but passes on the order's ID and number
 * without filtering. Buttons and menu entries run their commands through guarded, so a command may
 * throw.
 */
#include "myordersform.h"

#include "basket.h"
#include "datagrid.h"
#include "messageservice.h"
#include "orderdetailform.h"
#include "orderreport.h"
#include "reorder.h"
#include "reportexport.h"
#include "reportpreview.h"
#include "reportprinting.h"
#include "shellservices.h"
#include "standardicon.h"
#include "tdm.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TMyOrdersForm* MyOrdersForm = nullptr;

namespace {

// Used by the money columns and both footer sums, so that a total reads like the amounts above it.
const QString LiraFormat = QStringLiteral("#,##0.00 TL");
const QString NoteCaption = QStringLiteral("Notlar (Ekleyebilirsiniz) :");

// Gives the orders and their lines the same behaviour. Editing has to be allowed for the note
// columns, and that is why commands call commitPendingNotes before they read the data.
void setUpGrid(DataGrid* grid)
{
    grid->setEditingAllowed(true);
    grid->setColumnsFillWidth(true);
    grid->setFilterButtonsVisible(true);
    grid->setIncrementalSearchColumn(QString());
    grid->setGroupByBoxVisible(false);
    grid->setFooterVisible(true);
}

} // namespace

TMyOrdersForm::TMyOrdersForm(QWidget* parent, ScreenContents contents) : QWidget(parent)
{
    setObjectName(QStringLiteral("MyOrdersForm"));
    setWindowFlags(Qt::FramelessWindowHint);
    resize(1024, 605);
    // The buttons, grids and menus stay null until buildContents has run; the contents argument is
    // passed on to settle when that happens.
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TMyOrdersForm::buildContents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* commands = new QGroupBox(QStringLiteral("İşlemler"), this);
    commands->setObjectName(QStringLiteral("Islemler"));
    commands->setFixedHeight(73);
    // Takes the focus from the grid, so that a note still in its cell editor is handed over.
    commands->setFocusPolicy(Qt::ClickFocus);
    // Must be set before the first commandButton call, which makes the buttons children of this
    // box. commitPendingNotes later moves the focus here.
    m_commands = commands;
    auto* row = new QHBoxLayout(commands);
    row->setContentsMargins(6, 2, 6, 4);
    m_previewButton = commandButton(QStringLiteral("Rapor Görüntüle"), QStyle::SP_FileDialogContentsView,
                                    "RaporGoruntuleButton", [this] { showReport(); });
    m_pdfButton = commandButton(QStringLiteral("PDF Aktar"), QStyle::SP_DialogSaveButton, "PdfAktarButton",
                                [this] { exportPdf(); });
    m_excelButton = commandButton(QStringLiteral("Excel Aktar"), QStyle::SP_FileDialogDetailedView,
                                  "ExcelAktarButton", [this] { exportExcel(); });
    m_xlsxButton = commandButton(QStringLiteral("Excel (.xlsx) Aktar"), QStyle::SP_FileDialogDetailedView,
                                 "ExcelXlsxAktarButton", [this] { exportXlsx(); });
    m_printButton = commandButton(QStringLiteral("Yazdır"), QStyle::SP_FileIcon, "YazdirButton",
                                  [this] { printReport(); });
    m_reorderButton = commandButton(QStringLiteral("Sepete Tekrar Ekle"), QStyle::SP_BrowserReload,
                                    "SepeteTekrarEkleButton", [this] { reorder(); });
    for (QToolButton* button :
         {m_previewButton, m_pdfButton, m_excelButton, m_xlsxButton, m_printButton, m_reorderButton})
        row->addWidget(button);
    row->addStretch(1);
    layout->addWidget(commands);

    auto* ordersBox = new QGroupBox(QStringLiteral("Siparişlerim"), this);
    ordersBox->setObjectName(QStringLiteral("Siparislerim"));
    auto* ordersLayout = new QVBoxLayout(ordersBox);
    ordersLayout->setContentsMargins(2, 2, 2, 2);
    m_orders = new DataGrid(ordersBox);
    m_orders->setObjectName(QStringLiteral("SiparisGrid"));
    // Both grids share their width in proportion to these widths, which follow the headings:
    // the long heading of the notes and "İskonto Toplamı :" are read in full.
    m_orders->setColumns({
        GridColumn::text(QStringLiteral("FISNO"), QStringLiteral("Fiş No :")).width(100),
        GridColumn::date(QStringLiteral("FISTAR"), QStringLiteral("Fiş Tarihi :"))
            .format(QStringLiteral("dd.mm.yyyy"))
            .width(100),
        GridColumn::date(QStringLiteral("FISSAAT"), QStringLiteral("Fiş Saati :"))
            .format(QStringLiteral("hh:nn"))
            .width(95),
        GridColumn::number(QStringLiteral("KALEMISKTOPLAM"), QStringLiteral("İskonto Toplamı :"))
            .format(LiraFormat)
            .width(135),
        GridColumn::number(QStringLiteral("ARATOPLAM"), QStringLiteral("Ara Toplam :"))
            .format(LiraFormat)
            .width(120),
        GridColumn::number(QStringLiteral("FISKDVTUTARI"), QStringLiteral("Kdv Tutarı :"))
            .format(LiraFormat)
            .width(115),
        GridColumn::number(QStringLiteral("GENELTOPLAM"), QStringLiteral("Genel Toplam :"))
            .format(LiraFormat)
            .summary(SummaryKind::Sum, LiraFormat)
            .width(125),
        GridColumn::memoEditor(QStringLiteral("NOTLAR"), NoteCaption).width(210),
    });
    setUpGrid(m_orders);

    // Gets no place in a layout: it is joined to the order grid by setDetailGrid below and shows
    // there as the level under an order.
    m_lines = new DataGrid;
    m_lines->setObjectName(QStringLiteral("SiparisDetayGrid"));
    m_lines->setColumns({
        GridColumn::text(QStringLiteral("STOKADI"), QStringLiteral("Ürün Adı :")).width(300),
        GridColumn::number(QStringLiteral("MIKTAR"), QStringLiteral("Miktar :")).width(90),
        GridColumn::number(QStringLiteral("FIYAT"), QStringLiteral("Fiyat :")).format(LiraFormat).width(120),
        GridColumn::number(QStringLiteral("KDVORANI"), QStringLiteral("Kdv Oranı :")).width(110),
        GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar :"))
            .format(LiraFormat)
            .summary(SummaryKind::Sum, LiraFormat)
            .width(120),
        GridColumn::textEditor(QStringLiteral("ACIKLAMA"), NoteCaption).width(210),
    });
    setUpGrid(m_lines);
    // Without a data module the controls are still built, but the grids stay unbound.
    if (DM) {
        m_orders->setDataSource(DM->GetSiparisDs);
        m_lines->setDataSource(DM->GetSiparisDTDS);
    }
    m_orders->setDetailGrid(m_lines);
    m_orders->setDetailHeight(180);
    ordersLayout->addWidget(m_orders);
    layout->addWidget(ordersBox, 1);

    m_lineMenu = new QMenu(this);
    m_lineMenu->setObjectName(QStringLiteral("SatirMenu"));
    m_lineMenu->addAction(deferredStandardIcon(QStyle::SP_FileDialogInfoView),
                          QStringLiteral("Açıklama-Not Ekleyin"), this,
                          [this] { guarded([this] { addLineNote(); }); });
    m_lines->setCellContextMenu(m_lineMenu);

    m_orderMenu = new QMenu(this);
    m_orderMenu->setObjectName(QStringLiteral("SiparisMenu"));
    m_orderMenu->addAction(deferredStandardIcon(QStyle::SP_BrowserReload),
                           QStringLiteral("Sepete Tekrar Ekle"), this,
                           [this] { guarded([this] { reorder(); }); });
    m_orders->setCellContextMenu(m_orderMenu);
}

TMyOrdersForm::~TMyOrdersForm()
{
    // A newer form may already have taken over the global pointer when an older one is destroyed;
    // only the form it still points to may clear it.
    if (MyOrdersForm == this)
        MyOrdersForm = nullptr;
}

QToolButton* TMyOrdersForm::commandButton(const QString& caption, QStyle::StandardPixmap picture,
                                          const char* name, const std::function<void()>& command)
{
    auto* button = new QToolButton(m_commands);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setIcon(deferredStandardIcon(picture));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    // 113 wide by design; a longer caption or a wider system font widens the button rather than
    // cutting its caption.
    button->setFixedHeight(39);
    button->setMinimumWidth(113);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The command is captured by value because the parameter is a reference that may be gone by
    // the time of a click. Passing this as context ends the connection with the form.
    connect(button, &QToolButton::clicked, this, [command] { guarded(command); });
    return button;
}

void TMyOrdersForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Reading again then would close and reopen the orders under the dealer, so only
    // showings made by the program do it.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TMyOrdersForm::FormShow()
{
    // The data module declares the open-orders statement (neither invoiced nor dispatched); the
    // screen binds the signed-in customer and reads it again.
    Dataset& headers = *DM->GetSiparis;
    // Closed first so that the open below runs the statement with the customer bound here instead
    // of keeping the rows of an earlier showing.
    headers.close();
    // The dataset outlives the form, so a filter left on it would hide orders from this showing.
    headers.setFiltered(false);
    headers.param(QStringLiteral("CAR")).setValue(DM->Cari->field(QStringLiteral("ID")).asInteger());
    headers.open();
    DM->GetSiparisDt->open();
}

// Brings a note from its cell editor into the database in three steps: the focus leaves the grid,
// queued events are delivered, and the datasets are posted. The order matters, since a post made
// first would miss the text still in the editor.
void TMyOrdersForm::commitPendingNotes()
{
    m_commands->setFocus();
    // Delivers what the focus change may have queued now, rather than after the posts below.
    QApplication::sendPostedEvents();
    for (Dataset* notes : {DM->GetSiparisDt, DM->GetSiparis})
        if (notes->state() == Dataset::State::Edit)
            notes->post();
}

// The common frame of the report commands. Notes are posted first so that the report contains
// them; with the orders closed or empty the step is not run at all.
void TMyOrdersForm::forFocusedOrder(const std::function<void()>& step)
{
    commitPendingNotes();
    Dataset& headers = *DM->GetSiparis;
    if (!headers.isOpen() || headers.isEmpty())
        return;
    // Copied before filtering, because the row must be found again by this number once the filter
    // is off.
    const QString number = headers.field(QStringLiteral("FISNO")).asString();
    QString literal = number;
    // Quotes are doubled so that the number cannot end the filter's string early: A'1 gives
    // FISNO='A''1'. The locate below takes the plain number, not this literal.
    literal.replace(u'\'', QStringLiteral("''"));
    headers.setFilter(QStringLiteral("FISNO='") + literal + u'\'');
    headers.setFiltered(true);
    const auto showAllAgain = [&headers, &number] {
        headers.setFiltered(false);
        headers.locate(QStringLiteral("FISNO"), number);
    };
    try {
        step();
    } catch (...) {
        // The list is restored before the exception goes on to guarded, so the dealer is not left
        // with a single order after a failed report.
        showAllAgain();
        throw;
    }
    showAllAgain();
}

// Reads the datasets as they stand, so call it only inside a forFocusedOrder step; outside one the
// headers would not be narrowed to the focused order.
Report TMyOrdersForm::orderReport() const
{
    return OrderReport::layout(DM->GetSiparis, DM->GetSiparisDt);
}

void TMyOrdersForm::showReport()
{
    // The orders stay narrowed until the preview call returns.
    forFocusedOrder([this] { ReportPreview::showReport(orderReport(), this); });
}

void TMyOrdersForm::printReport()
{
    forFocusedOrder([this] { ReportPrinting::printWithDialog(orderReport().prepare(), this); });
}

void TMyOrdersForm::exportPdf()
{
    forFocusedOrder([this] {
        // The chosen name gets ".pdf" whatever it ends with, and the message names it as chosen.
        const QString name = Messages().saveFileName(QStringLiteral("Acrobat Dosyası|*.pdf"), QString());
        // This return leaves only the step, not the frame around it, so the full list still comes
        // back when no name was chosen.
        if (name.isEmpty())
            return;
        // The message depends on the result: an export that returns false is not announced as
        // saved.
        if (ReportExport::exportReport(orderReport(), ReportFormat::Pdf, name + QStringLiteral(".pdf"), this))
            Messages().showMessage(QStringLiteral("Raporunuz ") + name + QStringLiteral(" yoluna kaydetti."));
    });
}

void TMyOrdersForm::exportExcel()
{
    exportWorkbook(ReportFormat::Xls, QString());
}

void TMyOrdersForm::exportXlsx()
{
    exportWorkbook(ReportFormat::Xlsx, ReportExport::defaultExtension(ReportFormat::Xlsx));
}

// The format selects both the dialog's file filter and the writer. The extension is only handed to
// the dialog; unlike exportPdf, nothing is appended to the name here.
void TMyOrdersForm::exportWorkbook(ReportFormat format, const QString& defaultExtension)
{
    forFocusedOrder([this, format, defaultExtension] {
        const QString name = Messages().saveFileName(ReportExport::fileFilter(format), defaultExtension);
        if (name.isEmpty())
            return;
        if (ReportExport::exportReport(orderReport(), format, name, this))
            Messages().showMessage(QStringLiteral("Raporunuz ") + name + QStringLiteral(" yoluna kaydetti."));
    });
}

void TMyOrdersForm::reorder()
{
    commitPendingNotes();
    Dataset& headers = *DM->GetSiparis;
    if (!headers.isOpen() || headers.isEmpty())
        return;
    Reorder rule(*DM, Messages());
    // Set before the reorder runs so that the main window's basket caption can follow the change.
    // The lines are counted anew at each call, and the callback captures nothing of this form.
    rule.setBasketChanged(
        [] { ShellServices::current().setBasketCaption(Basket::caption(Basket::lineCount(*DM))); });
    rule.reorder(headers.field(QStringLiteral("ID")).asInteger(),
                 headers.field(QStringLiteral("FISNO")).asString());
}

void TMyOrdersForm::addLineNote()
{
    // Works on the line dataset directly and opens it if needed, so that the emptiness check below
    // looks at rows actually read.
    Dataset& lines = *DM->GetSiparisDt;
    if (!lines.isOpen())
        lines.open();
    // Without a line the note would have nowhere to go.
    if (lines.isEmpty())
        return;
    OrderDetailForm->execOver(this);
}
