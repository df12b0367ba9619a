/*
 * Wraps one read-only grid in a modal dialog that lists the rows of a data source supplied by the
 * caller. The constructor settles everything that doesn't depend on data: columns, number formats
 * and footer sums. showLines then attaches the rows and blocks until the user closes the dialog.
 */
#include "fatdetay.h"

#include "datagrid.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace {
const QString Amount = QStringLiteral("#,##0.00");
}

TFatDetay::TFatDetay(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Fatura Detayları"));
    resize(900, 415);
    auto* box = new QGroupBox(QStringLiteral("Fatura Hareketleri"), this);
    m_grid = new DataGrid(box);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_grid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);

    // Quantity and unit price get no footer sum, since adding them across different products means
    // nothing. Quantity is read from HAR_MIKTAR_1, while the detailed report prints HAR_MIKTAR.
    m_grid->setColumns({
        GridColumn::text(QStringLiteral("URUNKOD"), QStringLiteral("Ürün Kodu")),
        GridColumn::text(QStringLiteral("URUNADI"), QStringLiteral("Ürün Adı")),
        GridColumn::number(QStringLiteral("HAR_MIKTAR_1"), QStringLiteral("Miktar")),
        GridColumn::text(QStringLiteral("HAR_BIRIM_1"), QStringLiteral("Birim")),
        GridColumn::number(QStringLiteral("HAR_FIYAT"), QStringLiteral("Birim Fiyat")).format(Amount),
        GridColumn::number(QStringLiteral("HAR_TUTAR"), QStringLiteral("Tutar"))
            .format(Amount)
            .summary(SummaryKind::Sum, Amount),
        GridColumn::number(QStringLiteral("HAR_ISKONTOLAR_TOPLAMI"), QStringLiteral("İsk."))
            .format(Amount)
            .summary(SummaryKind::Sum, Amount),
        GridColumn::number(QStringLiteral("SATIR_GENEL_TOPLAM"), QStringLiteral("Net Tutar"))
            .format(Amount)
            .summary(SummaryKind::Sum, Amount),
    });
    m_grid->setEditingAllowed(false);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setColumnsFillWidth(true);
    m_grid->setFooterVisible(true);
}

void TFatDetay::showLines(DataSource* lines)
{
    m_grid->setDataSource(lines);
    // Measures the bound rows, so it has to follow setDataSource.
    m_grid->fitColumnsToContent();
    // Returns only when the dialog closes; the data source must live until then.
    exec();
}
