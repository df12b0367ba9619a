/*
 * Builds a floating window with a data-bound grid of basket lines, where a quantity change or a
 * deletion can be started from a row button or from the grid's menu. Both routes end in the same
 * two methods, which hand the work to a short-lived BasketLineEntry built on the data module and
 * the message service. The rows come from the data module's BasketGetDs, so the panel keeps no
 * lines of its own.
 */
#include "basketpanel.h"

#include "basketlineentry.h"
#include "catalogueimages.h"
#include "datagrid.h"
#include "messageservice.h"
#include "shellservices.h"
#include "tdm.h"

#include <QMenu>
#include <QVBoxLayout>

// Qt::Tool makes the panel a window of its own although it has a parent: it floats with the
// parent, which still owns and deletes it.
BasketPanel::BasketPanel(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("BasketPanel"));
    setWindowTitle(QStringLiteral("Sepetim"));
    resize(1065, 167);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("BasketPanelGrid"));
    // The two button handlers drop the row number they are given, because the commands take no
    // row.
    m_grid->setColumns({
        GridColumn::text(QStringLiteral("KODU"), QStringLiteral("Ürün Kodu")).width(115),
        GridColumn::text(QStringLiteral("STOKADI"), QStringLiteral("Ürün Adı")).width(264),
        GridColumn::number(QStringLiteral("MIKTAR"), QStringLiteral("Miktar")).width(90),
        GridColumn::number(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"))
            .width(89)
            .format(QStringLiteral("#,##0.00")),
        GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar"))
            .width(90)
            .format(QStringLiteral("#,##0.00"))
            .summary(SummaryKind::Sum, QStringLiteral("#.00 TL")),
        GridColumn::date(QStringLiteral("SAAT"), QStringLiteral("Tarih-Saat")).width(84),
        GridColumn::button(QStringLiteral("MIKTAR_DEGISTIR"))
            .noCaption()
            .width(24)
            .glyph(CatalogueImages::listIcon(5))
            .onClick([this](int) { changeQuantity(); }),
        GridColumn::button(QStringLiteral("SIL"))
            .noCaption()
            .width(24)
            .glyph(CatalogueImages::listIcon(4))
            .onClick([this](int) { deleteLine(); }),
    });
    m_grid->setColumnsFillWidth(true);
    m_grid->setEditingAllowed(false);
    m_grid->setIncrementalSearchEnabled(true);
    m_grid->setFilterButtonsVisible(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setFooterVisible(true);
    // Without a data module the grid has its columns but no rows, and the panel can still be
    // built.
    if (DM)
        m_grid->setDataSource(DM->BasketGetDs);
    layout->addWidget(m_grid);

    m_menu = new QMenu(this);
    m_menu->addAction(CatalogueImages::listIcon(4), QStringLiteral("Sil"), this,
                      [this] { guarded([this] { deleteLine(); }); });
    m_menu->addAction(CatalogueImages::listIcon(5), QStringLiteral("Miktar Değiştir"), this,
                      [this] { guarded([this] { changeQuantity(); }); });
    m_grid->setCellContextMenu(m_menu);
}

void BasketPanel::changeQuantity()
{
    // The line count does not change, so the basket caption needs no refresh.
    BasketLineEntry(*DM, Messages()).changeQuantity();
}

void BasketPanel::deleteLine()
{
    // The callback has to be set before deleteLine runs, since the entry is gone when this method
    // returns. It is needed here because a deletion can change the number of lines that the shell
    // shows.
    BasketLineEntry entry(*DM, Messages());
    entry.setBasketChanged([] { ShellServices::current().refreshBasketCount(); });
    entry.deleteLine();
}
