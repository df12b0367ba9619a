/*
 * Builds a dealer's account statement screen and runs its queries through ERP datasets that the
 * screen owns. A listing checks the connection, fills the procedure's parameters from the date
 * boxes, the current Cari row and the marker, opens EkstreTL behind a carry-forward filter, and
 * then sums the year's invoices. FatHarEkstre is a second dataset that is tied to the current
 * statement row only when invoice lines are needed, by the detail dialog or a detailed export. The
 * link, the current row of EkstreTL and the marker's visibility are shared state, so the order of
 * linking, moving and opening matters. Button commands run inside guarded().
 */
#include "extreform.h"

#include "connectioncheck.h"
#include "datagrid.h"
#include "datasource.h"
#include "datebox.h"
#include "displayformat.h"
#include "fatdetay.h"
#include "gridview.h"
#include "messageservice.h"
#include "standardicon.h"
#include "statementreports.h"
#include "tdm.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TExtreForm* ExtreForm = nullptr;

namespace {

// Compared letter for letter with HAR_FIS_TIPI, both for the row colour and for opening the
// details. If the ERP's text for this document type changes, both stop working for its rows.
const QString DomesticSalesInvoice = QStringLiteral("Yurt İçi Satış Faturası");
// The leading space belongs to the value: the filter compares the whole text, so trimming it here
// would let the carry-forward row through.
const QString CarryForward = QStringLiteral(" Nakli Yekün");
const QString DetailsColumn = QStringLiteral("DETAYLAR");

QFont tahoma(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Midnight at the start of the date. The same helper gives an inclusive first day and, applied to
// the day after the last one, an exclusive upper bound.
QDateTime startOfDay(const QDate& date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

// The datasets and data sources are created at once, as children of the screen, while the widgets
// come from buildWindow() through buildScreenContents(). The widget pointers stay null until that
// has run. DM is dereferenced straight away, so the data module must exist before this screen.
TExtreForm::TExtreForm(QWidget* parent, ScreenContents contents) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    Connection* erp = DM->ErpConnection;
    EkstreTL = new Dataset(erp, QStringLiteral("EkstreTL"), Dataset::Kind::Procedure, this);
    EkstreTL->setProcedureName(QStringLiteral("ZEP_EKSTRE"));
    FatHarEkstre = new Dataset(erp, QStringLiteral("FatHarEkstre"), Dataset::Kind::Query, this);
    // The product's code and name by their table: the ERP's view may have a KOD or ADI of its own
    // (Msg 209 for a bare name).
    FatHarEkstre->setSql(QStringLiteral(
        "select S.*,T.KOD AS URUNKOD,T.ADI AS URUNADI FROM VW_SHM_HAREKET S LEFT JOIN STOK T ON "
        "T.ID=S.ORJINAL_STOK_ID "
        "WHERE S.HAR_BOLUM_ID=:HAR_OWN_BOLUM_ID AND S.HAR_FATURA_ID=:HAR_OWNER_ID"));
    MasterQ = new Dataset(erp, QStringLiteral("MasterQ"), Dataset::Kind::Query, this);
    MasterQ->setSql(QStringLiteral("SELECT DEVIRTARIHI FROM FIRMA"));
    Hesapla = new Dataset(erp, QStringLiteral("Hesapla"), Dataset::Kind::Query, this);
    // The year's invoices up to the statement's last day: an ERP that keeps more than one year
    // would otherwise show every year's invoices under "Yıl içindeki".
    Hesapla->setSql(QStringLiteral("SELECT COALESCE(SUM(GENELTOPLAM),0) AS TOPLAM FROM FATURA "
                                   "WHERE CARIID=:CARIID AND IPTAL=0 AND TIP IN (20,22) "
                                   "AND FISTAR>=:YILBASI AND FISTAR<:SONRAKIGUN"));
    // The data sources must exist before buildWindow() runs, because it binds the grid to
    // EkstreTLDS.
    EkstreTLDS = new DataSource(QStringLiteral("EkstreTLDS"), EkstreTL, this);
    FatHarEkstreDs = new DataSource(QStringLiteral("FatHarEkstreDs"), FatHarEkstre, this);
    buildScreenContents(this, contents, [this] { buildWindow(); });
}

TExtreForm::~TExtreForm()
{
    // A newer instance may already be registered when an older one is destroyed; the comparison
    // keeps the older one from clearing the newer one's reference.
    if (ExtreForm == this)
        ExtreForm = nullptr;
}

void TExtreForm::buildWindow()
{
    auto* options = new QGroupBox(QStringLiteral("Seçenekler"), this);
    auto* panel = new QWidget(options);
    panel->setFixedHeight(41);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 0, 4, 0);
    m_start = new DateBox(panel);
    m_end = new DateBox(panel);
    m_list = new QPushButton(QStringLiteral("Sorgula"), panel);
    connect(m_list, &QPushButton::clicked, this, [this] { guarded([this] { SorgulaClick(); }); });

    // The menu actions run long after this helper has returned, so they capture the format by
    // value. The panel is needed only while the button is being built.
    auto exportButton = [this, panel](const QString& caption, ReportFormat format) {
        auto* button = new QToolButton(panel);
        button->setText(caption);
        // A click on the button opens the menu at once; the button has no command of its own.
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        menu->addAction(QStringLiteral("Detaylı Ekstre"), this,
                        [this, format] { guarded([this, format] { exportStatement(format, true); }); });
        menu->addAction(QStringLiteral("Detaysız Ekstre"), this,
                        [this, format] { guarded([this, format] { exportStatement(format, false); }); });
        button->setMenu(menu);
        return button;
    };
    m_pdf = exportButton(QStringLiteral("PDF"), ReportFormat::Pdf);
    m_excel = exportButton(QStringLiteral("Excel"), ReportFormat::Xls);
    m_xlsx = exportButton(QStringLiteral("Excel (.xlsx)"), ReportFormat::Xlsx);

    m_marker = new QLabel(QStringLiteral("G"), panel);
    m_marker->setFont(tahoma(37, true));
    QPalette green = m_marker->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    m_marker->setPalette(green);
    // Hidden means the currency "TL". The label's hidden state is the only place where the
    // currency choice is kept.
    m_marker->hide();

    row->addWidget(new QLabel(QStringLiteral("Başlangıç :"), panel));
    row->addWidget(m_start);
    row->addWidget(new QLabel(QStringLiteral("Bitiş :"), panel));
    row->addWidget(m_end);
    row->addWidget(m_list);
    row->addWidget(m_pdf);
    row->addWidget(m_excel);
    row->addWidget(m_xlsx);
    row->addStretch();
    row->addWidget(m_marker);

    // Created without a parent; the splitter takes ownership when the box is added to it below.
    auto* statementBox = new QGroupBox(QStringLiteral("Ekstre"));
    m_grid = new DataGrid(statementBox);
    auto* statementLayout = new QVBoxLayout(statementBox);
    statementLayout->setContentsMargins(2, 2, 2, 2);
    statementLayout->addWidget(m_grid);
    auto* splitter = new QSplitter(Qt::Horizontal, options);
    splitter->setHandleWidth(8);
    // An empty left pane. The sizes {0, 1} start it at no width and give the statement all the
    // room, and the statement pane cannot be collapsed by dragging the handle.
    splitter->addWidget(new QWidget(splitter));
    splitter->addWidget(statementBox);
    splitter->setSizes({0, 1});
    splitter->setCollapsible(1, false);

    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(panel);
    optionsLayout->addWidget(splitter, 1);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_statusText = new QLabel(m_status);
    m_statusText->setFixedWidth(500);
    m_status->addWidget(m_statusText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(options, 1);
    layout->addWidget(m_status);

    const QIcon details = deferredStandardIcon(QStyle::SP_FileDialogContentsView);
    m_grid->setColumns({
        GridColumn::button(DetailsColumn, QStringLiteral("Detaylar"))
            .glyph(details)
            .width(168)
            .align(Qt::AlignLeft | Qt::AlignVCenter)
            .onClick([this](int datasetRow) { guarded([this, datasetRow] { DetaylarClick(datasetRow); }); }),
        GridColumn::text(QStringLiteral("HAR_FIS_TIPI"), QStringLiteral("Evrak Tipi"))
            .width(121)
            .align(Qt::AlignCenter)
            .readOnly(),
        GridColumn::text(QStringLiteral("HAR_EVRAK_NO"), QStringLiteral("Evrak No"))
            .width(111)
            .align(Qt::AlignCenter)
            .readOnly(),
        GridColumn::text(QStringLiteral("HAR_ISLEM_TARIHI"), QStringLiteral("İşlem Tarihi"))
            .width(76)
            .align(Qt::AlignCenter)
            .format(QStringLiteral("dd.mm.yyyy"))
            .readOnly(),
        GridColumn::text(QStringLiteral("HAR_ISLEM_TIPI"), QStringLiteral("B/A"))
            .width(69)
            .align(Qt::AlignCenter)
            .readOnly(),
        GridColumn::text(QStringLiteral("HAR_IZAH"), QStringLiteral("İşlem Açıklaması"))
            .width(222)
            .align(Qt::AlignCenter)
            .readOnly(),
        GridColumn::number(QStringLiteral("HAR_TUTAR_YEREL"), QStringLiteral("İşlem Tutarı (TL)"))
            .width(207)
            .readOnly(),
        GridColumn::number(QStringLiteral("KUMULATIF"), QStringLiteral("Bakiye (TL)")).width(28).readOnly(),
    });
    m_grid->setHeaderFont(tahoma(16));
    m_grid->setContentFont(tahoma(15));
    m_grid->setEditingAllowed(false);
    m_grid->setGroupByBoxVisible(false);
    // A description cut to keep the balance in sight is read whole in the cell's hint.
    m_grid->setCellHintsEnabled(true);
    m_grid->setDataSource(EkstreTLDS);
    // Returning no style leaves the row's normal look; only domestic sales invoices are coloured.
    m_grid->setCellStyleHook([](const GridCell& cell) -> std::optional<CellStyle> {
        if (cell.displayText(QStringLiteral("HAR_FIS_TIPI")) != DomesticSalesInvoice)
            return std::nullopt;
        return CellStyle{QColor(255, 240, 245), QColor(Qt::black), true};
    });
    // Without tracking, move events arrive only while a mouse button is held, and the hand cursor
    // would not follow the pointer. The filter sits on the viewport because that widget, not the
    // view around it, receives the mouse events.
    m_grid->view()->viewport()->setMouseTracking(true);
    m_grid->view()->viewport()->installEventFilter(this);
    fitColumns();

    // The screen sees F11 before its controls, with or without Shift or Alt; Ctrl+F11 belongs to
    // the main window.
    for (QKeyCombination key :
         {QKeyCombination(Qt::Key_F11), QKeyCombination(Qt::SHIFT, Qt::Key_F11),
          QKeyCombination(Qt::ALT, Qt::Key_F11), QKeyCombination(Qt::SHIFT | Qt::ALT, Qt::Key_F11)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // Active while the focus is on this screen or a control inside it, so F11 elsewhere in the
        // main window does not switch the currency.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &TExtreForm::toggleCurrencyMarker);
    }
}

void TExtreForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring the minimised main window shows the screen again by the window system: the
    // period the dealer chose stays with the rows listed for it.
    if (!event->spontaneous())
        applyOpeningDefaults(QDate::currentDate());
}

void TExtreForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before the contents are built, when there is no grid yet.
    if (m_grid)
        fitColumns();
}

void TExtreForm::fitColumns()
{
    // Sized to their content, before the first listing to their headings: "Bakiye (TL)" is
    // readable at once, not three letters of a design width. A long description could push the
    // balance out of sight on a small screen; the description column gives up what is missing
    // (its cells show the rest elided), never below its own heading.
    m_grid->fitColumnsToContent();
    QHeaderView* header = m_grid->view()->horizontalHeader();
    int total = 0;
    for (int section = 0; section < header->count(); ++section)
        if (!header->isSectionHidden(section))
            total += header->sectionSize(section);
    // With columns adding up to 1000 pixels in a viewport of 900, 100 are missing, and a
    // description of 222 shrinks to 122. If its heading needs 130 it stops there, and the last 8
    // pixels have to be scrolled to.
    const int missing = total - m_grid->view()->viewport()->width();
    const int description = m_grid->columnIndex(QStringLiteral("HAR_IZAH"));
    if (missing > 0 && description >= 0 && m_grid->view()->viewport()->width() > 0)
        header->resizeSection(description, qMax(header->sectionSizeHint(description),
                                                header->sectionSize(description) - missing));
}

void TExtreForm::applyOpeningDefaults(const QDate& today)
{
    // For 17 May 2024 the boxes show 1 January 2024 and 17 May 2024.
    m_start->setDate(QDate(today.year(), 1, 1));
    m_end->setDate(today);
}

bool TExtreForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->view()->viewport() && event->type() == QEvent::MouseMove) {
        // The event's position is already in viewport coordinates, which is what indexAt()
        // expects.
        const QModelIndex cell =
            m_grid->view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const bool overDetails = cell.isValid() && cell.column() == m_grid->columnIndex(DetailsColumn);
        m_grid->view()->viewport()->setCursor(overDetails ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // The event is only observed and goes on to the base class, so the grid's own mouse handling
    // still works.
    return QWidget::eventFilter(watched, event);
}

void TExtreForm::toggleCurrencyMarker()
{
    // Uses isHidden() rather than isVisible(): the latter is also false when a parent is not
    // shown, which would make the switch depend on the window. Rows already listed keep their
    // currency until the next listing.
    m_marker->setVisible(m_marker->isHidden());
}

QString TExtreForm::currencyCode() const
{
    return m_marker->isHidden() ? QStringLiteral("TL") : QStringLiteral("TL2");
}

void TExtreForm::SorgulaClick()
{
    ConnectionCheck check(*DM);
    check.setRetryNotice([this](int attempt, int attempts) {
        m_statusText->setText(QStringLiteral("ERP sunucusuna bağlanılamadı, yeniden deneniyor (%1/%2)...")
                                  .arg(attempt)
                                  .arg(attempts));
    });
    // Runs before anything is closed: when the check throws, the function ends here and the rows
    // of the previous listing stay in place.
    check.run();

    // Done before the statement is closed and reopened, so that the invoice lines of an earlier
    // detail view do not follow the new rows.
    unlinkInvoiceLines();
    EkstreTL->close();
    const QDateTime start = startOfDay(m_start->date());
    const QDateTime end = startOfDay(m_end->date());
    // The dealer is the current row of DM->Cari; its code and title are each passed twice, under
    // separate parameter names.
    const QString code = DM->Cari->field(QStringLiteral("KOD")).asString();
    const QString title = DM->Cari->field(QStringLiteral("ADI")).asString();
    EkstreTL->setParam(QStringLiteral("T1"), start);
    // The carry-forward row brings the balance forward to the first day of the statement: it sums
    // the movements dated before the start date, which the rows below do not list again.
    EkstreTL->setParam(QStringLiteral("T2"), start);
    EkstreTL->setParam(QStringLiteral("CK1"), code);
    EkstreTL->setParam(QStringLiteral("CA1"), title);
    EkstreTL->setParam(QStringLiteral("CK2"), code);
    EkstreTL->setParam(QStringLiteral("CA2"), title);
    EkstreTL->setParam(QStringLiteral("DK1"), currencyCode());
    EkstreTL->setParam(QStringLiteral("TT1"), start);
    EkstreTL->setParam(QStringLiteral("TT2"), end);
    EkstreTL->setParam(QStringLiteral("DK2"), currencyCode());
    // Set before opening, so the carry-forward row is already left out when the rows first appear.
    setCarryForwardFilter();
    EkstreTL->open();

    fitColumns();
    // Lets the new rows paint before the total is queried. User input is held back meanwhile, so a
    // second click on "Sorgula" cannot re-enter this function halfway through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    showInvoiceTotal();
}

void TExtreForm::setCarryForwardFilter()
{
    // The company's carry-forward date, read once per listing: the year's opening balances are
    // movements of their own ("Cari Devir"), so a statement starting on or before that date shows
    // no carry-forward row.
    MasterQ->close();
    MasterQ->open();
    // With no company row or no date, 30 December 1899 stands in; a statement starting later than
    // that keeps its carry-forward row.
    const QDateTime carryForward =
        MasterQ->isEmpty() || MasterQ->field(QStringLiteral("DEVIRTARIHI")).isNull()
            ? QDateTime(QDate(1899, 12, 30), QTime(0, 0))
            : DisplayFormat::toDateTime(MasterQ->field(QStringLiteral("DEVIRTARIHI")).value());
    // Strictly later: with a carry-forward date of 1 January 2024, a statement from 1 January
    // hides the row and one from 2 January shows it.
    const bool showCarryForward = startOfDay(m_start->date()) > carryForward;
    EkstreTL->setFilter(QStringLiteral("HAR_FIS_TIPI<>'%1'").arg(CarryForward));
    // The filter text is set on every listing but switched on only when the row is to be hidden,
    // which also undoes the state left by the previous listing.
    EkstreTL->setFiltered(!showCarryForward);
}

void TExtreForm::showInvoiceTotal()
{
    Hesapla->close();
    const QDate end = m_end->date();
    Hesapla->setParam(QStringLiteral("CARIID"), DM->Cari->field(QStringLiteral("ID")).asInteger());
    // The year is that of the end date, even when the statement starts in an earlier one. An end
    // of 17 May 2024 gives the range from 1 January up to, but not including, 18 May, so invoices
    // entered at any hour of the 17th count.
    Hesapla->setParam(QStringLiteral("YILBASI"), startOfDay(QDate(end.year(), 1, 1)));
    Hesapla->setParam(QStringLiteral("SONRAKIGUN"), startOfDay(end.addDays(1)));
    Hesapla->open();
    const double total = Hesapla->isEmpty() ? 0 : Hesapla->fieldAt(0).asFloat();
    m_statusText->setText(QStringLiteral("Yıl içindeki toplam fatura tutarı : ") +
                          DisplayFormat::formatFloat(QStringLiteral("0#.00"), total));
}

void TExtreForm::linkInvoiceLines()
{
    // The two field names are also the parameter names in the SQL of FatHarEkstre; renaming one
    // side alone breaks the link. Closing and reopening then reads the lines of the current
    // statement row.
    FatHarEkstre->setMaster(EkstreTL, {QStringLiteral("HAR_OWN_BOLUM_ID"), QStringLiteral("HAR_OWNER_ID")});
    FatHarEkstre->close();
    FatHarEkstre->open();
}

void TExtreForm::unlinkInvoiceLines()
{
    FatHarEkstre->clearMaster();
}

void TExtreForm::DetaylarClick(int datasetRow)
{
    // The button appears on rows of other document types too; there a click does nothing.
    if (!EkstreTL->isOpen() ||
        EkstreTL->valueAt(datasetRow, QStringLiteral("HAR_FIS_TIPI")).toString() != DomesticSalesInvoice)
        return;
    // The clicked row has to become current before linking, because the link takes its keys from
    // the current row.
    EkstreTL->setCurrentRow(datasetRow);
    std::unique_ptr<TFatDetay> dialog = std::make_unique<TFatDetay>(this);
    linkInvoiceLines();
    dialog->showLines(FatHarEkstreDs);
}

void TExtreForm::exportStatement(ReportFormat format, bool withInvoiceLines)
{
    // The link is set to match the chosen layout whatever an earlier command left behind: the
    // detailed report needs the lines to follow each printed row, and the summary does without
    // them.
    if (withInvoiceLines)
        linkInvoiceLines();
    else
        unlinkInvoiceLines();
    const QString path =
        Messages().saveFileName(ReportExport::fileFilter(format), ReportExport::defaultExtension(format));
    // An empty path means that no file was chosen, so nothing is written.
    if (path.isEmpty())
        return;
    const Report report = withInvoiceLines ? StatementReports::detailed(EkstreTL, FatHarEkstre)
                                           : StatementReports::summary(EkstreTL);
    // Printing walks the rows; the dealer's row is focused again afterwards.
    const int focused = EkstreTL->isOpen() ? EkstreTL->currentRow() : -1;
    const bool written = ReportExport::exportReport(report, format, path, this);
    // Restored before the result is examined, so the dealer's row comes back after a failed export
    // as well.
    if (focused >= 0)
        EkstreTL->setCurrentRow(focused);
    if (!written)
        return;
    Messages().showMessage(QStringLiteral("Dosyanız ") + path + QStringLiteral(" yoluna kaydedildi"));
    if (withInvoiceLines)
        unlinkInvoiceLines();
}
