#include "firsatform.h"

#include "catalogueimages.h"
#include "datagrid.h"
#include "messageservice.h"
#include "shellservices.h"
#include "stokincele.h"
#include "tdm.h"

#include <QGroupBox>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>

TFirsatForm* FirsatForm = nullptr;

namespace {

constexpr ProductOrigin Mode = ProductOrigin::Campaign;

// At most 500 products that have a default price of the name "KAMPANYA FİYATI" stored without
// VAT: that price plus VAT, and in TL at the latest rate of the currency of the product's sales
// price. The rate is taken from the rows of that currency on its latest rate date. Rates are entered per day
// for every currency, so a join on the date alone would list a product once for every currency rated that
// day, each time at another currency's rate. Each sub-query that gives a joined id takes the first
// of its rows by id: SQL Server refuses the whole list (Msg 512) when a product has two default
// sales prices or two units of rank 0, or the price names hold "KAMPANYA FİYATI" twice.
// Texts with Turkish letters are Unicode literals (N'...'): a plain literal takes the database's
// default code page, which need not be 1254. Rates are divided by 100.0: the ERP keeps KDV.ORAN
// as a whole number, and a whole number divided by 100 is 0 on SQL Server.
const char* const CampaignLines[] = {
    "select ",
    "distinct",
    "TOP 500 ",
    "STOK.KOD,",
    "STOK.ID,",
    "STOK.ADI,",
    "USER_PROGRAM.PROGRAM_ADI,",
    "CASE WHEN USER_PROGRAM.PROGRAM_ADI is null then N'RESİM YOK' else N'RESİM VAR' end as RESIMDURUM,",
    "DOVIZ.SEMBOL,",
    "DOVIZ.ID AS DOVIZID,",
    "CASE WHEN DOVIZ.ID<>1 THEN (KF.FIYAT*KURGIRIS.KURVALUE)*(1+(KDV.ORAN/100.0)) ELSE "
    "(KF.FIYAT*1)*(1+(KDV.ORAN/100.0)) END AS DOVIZLITL,",
    "STOK.OZELALAN1,",
    "STOK.OZELALAN6,",
    "--(STK_FIYAT.FIYAT-(STK_FIYAT.FIYAT*NULLIF(KDV.ORAN,0))/100) as KDVSIZ,",
    "CASE WHEN STK_AYLIK.MEVCUT<=0 THEN 'VAR' ELSE 'VAR' END as MIKTAR,",
    "G_MARKA.IZAH as MARKA,",
    "G_BIRIM.IZAH AS BIRIM,",
    "KF.FIYAT*(1+(KDV.ORAN/100.0)) AS FIYATI,",
    "'KAMPANYALI'  as KAMPANYADURUMU,",
    "KDV.ORAN",
    "from STOK",
    "LEFT JOIN STK_FIYAT on STK_FIYAT.STOKID=STOK.ID and STK_FIYAT.DEFFIYAT=1 and STK_FIYAT.TIP='S' AND "
    "STK_FIYAT.KDVDAHIL=0",
    "LEFT JOIN KDV on KDV.ID=STOK.KDVID",
    "LEFT JOIN DOVIZ ON DOVIZ.ID=(SELECT TOP 1 DOVIZID FROM STK_FIYAT WHERE STK_FIYAT.TIP='S' AND "
    "STK_FIYAT.DEFFIYAT=1 AND STK_FIYAT.STOKID=STOK.ID ORDER BY STK_FIYAT.ID)",
    "LEFT JOIN STK_AYLIK on STK_AYLIK.KARTID=STOK.ID AND STK_AYLIK.AY=0 and STK_AYLIK.YIL=0 AND "
    "STK_AYLIK.DEPOID=-2",
    "LEFT JOIN GRUP as G_MARKA on G_MARKA.ID = stok.OZELGRUP4",
    "LEFT JOIN KURGIRIS ON  KURGIRIS.TARIH=(SELECT MAX(TARIH) FROM KURGIRIS WHERE DOVIZID=DOVIZ.ID) AND "
    "KURGIRIS.DOVIZID=DOVIZ.ID",
    "LEFT JOIN GRUP AS G_BIRIM on G_BIRIM.ID=(SELECT TOP 1 BIRIMID FROM STK_BIRIM WHERE "
    "STK_BIRIM.STOKID=STOK.ID AND STK_BIRIM.SIRANO=0 ORDER BY STK_BIRIM.ID)",
    "LEFT JOIN USER_PROGRAM on USER_PROGRAM.RECORDID=STOK.ID AND USER_PROGRAM.PARAMETRE=1",
    "LEFT JOIN STK_FIYAT KF ON KF.STOKID=STOK.ID AND KF.DEFFIYAT=1 AND KF.ADIID=(SELECT TOP 1 ID FROM GRUP "
    "WHERE TIP=11 AND IZAH=N'KAMPANYA FİYATI' ORDER BY ID) AND KF.KDVDAHIL=0",
    "WHERE KF.FIYAT IS NOT NULL",
};

const QString PriceFormat = QStringLiteral("#.00 TL");

// Rows are painted by their stock word; the current row keeps the selection colours so that
// the dealer sees which product the commands act on.
std::optional<CellStyle> stockColours(const GridCell& cell)
{
    const QString stock = cell.value(QStringLiteral("MIKTAR")).toString();
    if (stock == QLatin1String("VAR"))
        return CellStyle{QColor(0xFF, 0xFA, 0xCD), Qt::black, false};
    if (stock == QLatin1String("YOK"))
        return CellStyle{QColor(0xE9, 0x96, 0x7A), Qt::black, false};
    return std::nullopt;
}

} // namespace

TFirsatForm::TFirsatForm(QWidget* parent, ScreenContents contents) : QWidget(parent)
{
    setObjectName(QStringLiteral("FirsatForm"));
    setWindowFlags(Qt::FramelessWindowHint);
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TFirsatForm::buildContents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* box = new QGroupBox(QStringLiteral("Fırsat Ürünleri"), this);
    box->setObjectName(QStringLiteral("FirsatUrunleri"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(2, 2, 2, 2);

    m_grid = new DataGrid(box);
    m_grid->setObjectName(QStringLiteral("FirsatGrid"));
    m_grid->setColumns({
        GridColumn::text(QStringLiteral("KOD"), QStringLiteral("Ürün Kodu")),
        GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Ürün Adı")),
        GridColumn::text(QStringLiteral("OZELALAN1"), QStringLiteral("Oem No")),
        GridColumn::text(QStringLiteral("OZELALAN6")).hidden(),
        GridColumn::number(QStringLiteral("FIYATI")).hidden(),
        GridColumn::text(QStringLiteral("SEMBOL")).hidden(),
        GridColumn::number(QStringLiteral("DOVIZLITL"), QStringLiteral("Liste Fiyatı (KDV Dahil)")),
        GridColumn::text(QStringLiteral("MIKTAR"), QStringLiteral("Stok Durumu")),
        GridColumn::text(QStringLiteral("MARKA"), QStringLiteral("Marka")),
        GridColumn::text(QStringLiteral("BIRIM"), QStringLiteral("Birim")),
        GridColumn::picture(QStringLiteral("RESIMDURUM"), QStringLiteral("Resim"))
            .align(Qt::AlignCenter)
            .pictures(CatalogueImages::pictureStates(),
                      {{QStringLiteral("RESİM YOK"), 0}, {QStringLiteral("RESİM VAR"), 1}}),
        GridColumn::button(QStringLiteral("SEPETE_EKLE"), QStringLiteral("Sepete Ekle"))
            .glyph(CatalogueImages::listIcon(0))
            .onClick([this](int) { openInspection(); }),
        GridColumn::number(QStringLiteral("ID")).hidden().summary(SummaryKind::Count),
    });
    m_grid->setEditingAllowed(false);
    m_grid->setIncrementalSearchEnabled(true);
    m_grid->setCellHintsEnabled(true);
    m_grid->setFilterButtonsVisible(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setColumnsFillWidth(true);
    QFont bold = font();
    bold.setBold(true);
    m_grid->setContentFont(bold);
    m_grid->setFooterVisible(true);
    m_grid->setEmptyText(QStringLiteral("Arama Sonuçları"));
    m_grid->setCellStyleHook(stockColours);
    if (DM)
        m_grid->setDataSource(DM->FirsatDs);
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int row, const QString&) {
        guarded([this, row] {
            if (DM->FirsatUrunleri->isOpen() && row >= 0)
                DM->FirsatUrunleri->setCurrentRow(row);
            openInspection();
        });
    });
    column->addWidget(m_grid);
    layout->addWidget(box);

    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("GridMenu"));
    m_pictureAction =
        m_gridMenu->addAction(CatalogueImages::pictureStates().at(1), QStringLiteral("Ürün Görseli"));
    m_historyAction = m_gridMenu->addAction(CatalogueImages::listIcon(1), QStringLiteral("Stok Analizi"));
    connect(m_pictureAction, &QAction::triggered, this,
            [this] { guarded([this] { showProductPicture(); }); });
    connect(m_historyAction, &QAction::triggered, this,
            [this] { guarded([this] { showProductHistory(); }); });
    m_grid->setCellContextMenu(m_gridMenu);
}

TFirsatForm::~TFirsatForm()
{
    if (FirsatForm == this)
        FirsatForm = nullptr;
}

void TFirsatForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TFirsatForm::FormShow()
{
    if (!DM)
        return;
    Dataset& list = *DM->FirsatUrunleri;
    list.close();
    list.clearSql();
    for (const char* line : CampaignLines)
        list.addSql(QString::fromUtf8(line));
    list.setDisplayFormat(QStringLiteral("DOVIZLITL"), PriceFormat);
    list.open();
    m_grid->fitColumnsToContent();
}

void TFirsatForm::openInspection()
{
    if (!DM || !DM->FirsatUrunleri->isOpen() || DM->FirsatUrunleri->isEmpty())
        return;
    TStokIncele::openFresh(Mode);
}

void TFirsatForm::showProductPicture()
{
    ShellServices::current().openProductImage(Mode);
}

void TFirsatForm::showProductHistory()
{
    ShellServices::current().openProductHistory(Mode);
}
