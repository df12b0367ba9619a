/*
 * Shows the rows of one bank account query in a read-only grid and copies single fields to the
 * clipboard. The constructor makes the query but does not open it; showEvent() does that on each
 * showing, and copyToClipboard() reads the dataset's current row rather than the grid.
 */
#include "bankahesap.h"

#include "datagrid.h"
#include "messageservice.h"
#include "tdm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QVBoxLayout>

TBankaHesap* BankaHesap = nullptr;

TBankaHesap::TBankaHesap(QWidget* parent, ScreenContents contents) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Banka Hesap"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(802, 157);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    // Made before the contents, because buildContents() binds the grid to it.
    BankaQ = new Dataset(DM->ErpConnection, QStringLiteral("BankaQ"), Dataset::Kind::Query, this);
    BankaQ->setSql(QStringLiteral("select * FROM VW_BANKA_KART"));
    // Until buildContents() has run, m_grid is null, and showEvent() needs it.
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TBankaHesap::buildContents()
{
    m_grid = new DataGrid(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(m_grid);
    m_grid->setColumns({
        GridColumn::text(QStringLiteral("BANKA_ADI"), QStringLiteral("Banka Adı")),
        GridColumn::text(QStringLiteral("HESAP_NO"), QStringLiteral("Hesap No / Iban")),
        GridColumn::text(QStringLiteral("DOVIZ_KODU"), QStringLiteral("Hesap Döviz Tipi")),
        GridColumn::text(QStringLiteral("SUBE_KODU"), QStringLiteral("Şube Kodu")),
        GridColumn::text(QStringLiteral("SUBE_ADI"), QStringLiteral("Şube Adı")),
    });
    m_grid->setEditingAllowed(false);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setColumnsFillWidth(true);
    m_grid->setDataset(BankaQ);

    auto* menu = new QMenu(this);
    // The actions carry no row of their own; they copy from whichever row is current when chosen.
    menu->addAction(QStringLiteral("Hesap No / Iban Kopyala"), this,
                    [this] { guarded([this] { copyToClipboard(QStringLiteral("HESAP_NO")); }); });
    menu->addAction(QStringLiteral("Şube Kodu Kopyala"), this,
                    [this] { guarded([this] { copyToClipboard(QStringLiteral("SUBE_KODU")); }); });
    m_grid->setCellContextMenu(menu);
}

void TBankaHesap::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    guarded([this] {
        // An open dataset would keep its old rows, so it is closed first. The column widths come
        // last because they depend on the new rows.
        BankaQ->close();
        BankaQ->open();
        m_grid->fitColumnsToContent();
    });
}

void TBankaHesap::copyToClipboard(const QString& column)
{
    // The tests run from left to right, so the row is asked for only on an open dataset that has
    // rows. Without a row the clipboard is still overwritten.
    const bool onRow = BankaQ->isOpen() && !BankaQ->isEmpty() && BankaQ->currentRow() >= 0;
    QGuiApplication::clipboard()->setText(onRow ? BankaQ->field(column).asString() : QString());
}
