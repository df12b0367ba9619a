/*
 * Fills and shows a modal list of one customer's past movements of one product. exec() takes the
 * product id from the row that mode selects, lets FormShow rebuild and run the query in the data
 * module's shared StokAnaliz dataset, and goes modal only when that went through. The grid is
 * bound once, to StokAnalizDs, while the query behind it is replaced at each opening. The opener
 * therefore has to set mode before it calls exec().
 */
#include "stokanaliz.h"

#include "datagrid.h"
#include "messageservice.h"
#include "productsource.h"
#include "tdm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TStokAnaliz* StokAnaliz = nullptr;

const QString TStokAnaliz::Note = QStringLiteral(
    "Bu analiz sadece satın alma işlemi tamamlanmış olan faturalanmış ürün geçmişinizi görüntüler.");

namespace {

// Neighbouring literals without a comma between them join into one element, so the pieces around
// KDVORANI form a single line; a comma added there would split the expression. For KDVDAHIL=0 the
// tax is added on top: a discounted amount of 100 with KDVORANI 20 gives 100*(1+20/100.0) = 120.
// Writing 100.0 keeps the division from being cut to a whole number if KDVORANI is an integer. The
// LEFT JOINs keep a movement that has no matching invoice or discount row, with nulls in those
// columns.
const char* const HistoryLines[] = {
    "SELECT",
    "F.FISNO,",
    "F.FISTAR,",
    "S.KOD,",
    "S.ADI,",
    "ST.MIKTAR,",
    "ST.FIYAT,",
    "ST.TUTAR,",
    "CASE WHEN ST.KDVDAHIL=0 THEN",
    "DBO.GET_ISKONTOLU_FIYAT(ST.TUTAR,G.ISKONTO1,G.ISKONTO2,G.ISKONTO3,G.ISKONTO4,G.ISKONTO5)*(1+(ST."
    "KDVORANI/"
    "100.0))",
    "ELSE DBO.GET_ISKONTOLU_FIYAT(ST.TUTAR,ST.ISKONTO1,ST.ISKONTO2,ST.ISKONTO3,ST.ISKONTO4,ST.ISKONTO5) END "
    "AS "
    "NETTUTAR,",
    "G.ISKONTO1,",
    "G.ISKONTO2,",
    "G.ISKONTO3,",
    "G.ISKONTO4,",
    "G.ISKONTO5",
    "FROM STK_FIS_HAR ST",
    "LEFT JOIN FATURA F ON F.ID=ST.FATFISID",
    "LEFT JOIN STOK S ON S.ID=ST.KARTID ",
    "LEFT JOIN CARI C ON C.ID=ST.CARIID",
    "LEFT JOIN ISKMATRIS_GRUP G ON G.CARIGRUPID=C.OZELGRUP1 AND G.STOKGRUPID=S.OZELGRUP1",
    "WHERE ST.KARTTIPI='S'",
    "AND ST.CARIID=:CARIID AND ST.KARTID=:KARTID",
};

// Used for the field and for the column's footer sum, so that the total reads like the lines above
// it.
const QString QuantityFormat = QStringLiteral("##.## Adet");
const QString AmountFormat = QStringLiteral("#,##0.00");

// The display formats of the list's fields.
void formatFields(Dataset& history)
{
    history.setDisplayFormat(QStringLiteral("FISTAR"), QStringLiteral("dd.mm.yyyyy"));
    history.setDisplayFormat(QStringLiteral("MIKTAR"), QuantityFormat);
    history.setDisplayFormat(QStringLiteral("TUTAR"), AmountFormat);
    history.setDisplayFormat(QStringLiteral("NETTUTAR"), AmountFormat);
    history.setDisplayFormat(QStringLiteral("FIYAT"), AmountFormat);
}

} // namespace

TStokAnaliz::TStokAnaliz(QWidget* parent, ScreenContents contents) : QDialog(parent)
{
    setObjectName(QStringLiteral("StokAnaliz"));
    setWindowTitle(QStringLiteral("Ürünle İlgili Geçmiş Hareketlerim"));
    // CustomizeWindowHint drops the default title bar buttons, so the window has a title but no
    // close button of its own; Kapat or Escape ends it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(951, 407);
    // Depending on contents, the lambda may run later than the constructor, and until then the
    // control pointers stay null.
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TStokAnaliz::buildContents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_productBox = new QGroupBox(this);
    m_productBox->setObjectName(QStringLiteral("UrunAdi"));
    QFont caption = m_productBox->font();
    caption.setBold(true);
    caption.setPixelSize(13);
    m_productBox->setFont(caption);
    auto* boxLayout = new QVBoxLayout(m_productBox);
    boxLayout->setContentsMargins(2, 2, 2, 2);

    // As a child of the box, the grid inherits its bold 13 pixel font unless it sets one itself.
    m_grid = new DataGrid(m_productBox);
    m_grid->setObjectName(QStringLiteral("AnalizGrid"));
    m_grid->setColumns({
        GridColumn::text(QStringLiteral("FISNO"), QStringLiteral("Fatura No")).width(89),
        GridColumn::date(QStringLiteral("FISTAR"), QStringLiteral("Fatura Tarihi")).width(100),
        GridColumn::text(QStringLiteral("KOD"), QStringLiteral("Stok Kodu")).width(130),
        GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Stok Adı")).width(349),
        GridColumn::number(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"))
            .width(87)
            .summary(SummaryKind::Sum, QuantityFormat),
        GridColumn::number(QStringLiteral("FIYAT"), QStringLiteral("Fiyat")).width(116),
        GridColumn::number(QStringLiteral("ISKONTO1"), QStringLiteral("İsk.1")).width(60),
        GridColumn::number(QStringLiteral("ISKONTO2"), QStringLiteral("İsk.2")).width(60),
        GridColumn::number(QStringLiteral("ISKONTO3"), QStringLiteral("İsk.3")).hidden().notInChooser(),
        GridColumn::number(QStringLiteral("ISKONTO4"), QStringLiteral("İsk.4")).hidden().notInChooser(),
        GridColumn::number(QStringLiteral("ISKONTO5"), QStringLiteral("İsk.5")).hidden().notInChooser(),
        GridColumn::number(QStringLiteral("NETTUTAR"), QStringLiteral("Net Tutar")).width(125),
    });
    m_grid->setEditingAllowed(false);
    // The columns' design widths add up to more than the dialog: they are fitted to what each
    // opening shows and share the width, so that the net amount is in view without scrolling.
    m_grid->setColumnsFillWidth(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setFooterVisible(true);
    // The screen can be built without a data module; the grid then simply has no source.
    if (DM)
        m_grid->setDataSource(DM->StokAnalizDs);
    boxLayout->addWidget(m_grid);
    layout->addWidget(m_productBox, 1);

    auto* bottom = new QHBoxLayout;
    m_note = new QLabel(Note, this);
    m_note->setObjectName(QStringLiteral("Not"));
    m_note->setWordWrap(true);
    bottom->addWidget(m_note, 1);
    m_closeButton = new QPushButton(QStringLiteral("Kapat"), this);
    m_closeButton->setObjectName(QStringLiteral("KapatButton"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press Kapat and
    // close the list.
    m_closeButton->setAutoDefault(false);
    bottom->addWidget(m_closeButton);
    layout->addLayout(bottom);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Returns Rejected without showing anything when there is no current product or the fill fails.
// filled is set as the last step inside guarded, so an error raised in FormShow leaves it false.
int TStokAnaliz::exec()
{
    const ProductSource source = ProductSource::forOrigin(mode);
    if (!source.hasProduct())
        return Rejected;
    bool filled = false;
    // The lines are filled before the dialog shows: an instance made at start-up builds its
    // controls now.
    ensurePolished();
    guarded([&] {
        FormShow(source.productId());
        filled = true;
    });
    return filled ? QDialog::exec() : int(Rejected);
}

// Runs only after exec() has found a product, which also means that DM exists. The SQL is cleared
// first because the dataset is reused, and the lines of the previous opening would otherwise pile
// up. The parameters are set after the text that names them, and the columns are fitted after
// open(), when there are rows to measure. The box title comes from the first row's ADI and is
// blank when the product has no movements.
void TStokAnaliz::FormShow(int productId)
{
    Dataset& history = *DM->StokAnaliz;
    history.close();
    history.clearSql();
    for (const char* line : HistoryLines)
        history.addSql(QString::fromUtf8(line));
    formatFields(history);
    history.param(QStringLiteral("CARIID")).setValue(DM->Cari->field(QStringLiteral("ID")).asInteger());
    history.param(QStringLiteral("KARTID")).setValue(productId);
    history.open();
    m_grid->fitColumnsToContent();
    m_productBox->setTitle(history.isEmpty() ? QString() : history.field(QStringLiteral("ADI")).asString());
}

void TStokAnaliz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not undo a move by the user. Subtracting half the dialog's size centres it:
    // 951 by 407 on a free area of 1920 by 1040 at the origin gives 959-475 = 484 and 519-203 =
    // 316.
    if (!event->spontaneous() && screen())
        move(screen()->availableGeometry().center() - rect().center());
}
