/*
 * Presents a QuickOrder as the preview's table, one row for each line of the order. The model
 * holds its own order: setOrder() replaces it with a reset, while choose() and refresh() announce
 * changes within it through dataChanged, on which the form refits its columns and rewrites its
 * summary. data() works texts, alignment and colours out of the order on each request, so nothing
 * shown is stored a second time.
 */
#include "quickordermodel.h"

#include "money.h"

#include <QBrush>
#include <QColor>

namespace {

using State = QuickOrderLine::State;

} // namespace

QuickOrderModel::QuickOrderModel(QObject* parent) : QAbstractTableModel(parent) {}

// Rounds to cents before formatting in the default locale; in a Turkish one 1234.5 becomes
// "1.234,50 TL".
QString QuickOrderModel::amountText(double amount)
{
    return QLocale().toString(Money::roundToCents(amount), 'f', 2) + QStringLiteral(" TL");
}

void QuickOrderModel::setOrder(const QuickOrder& order)
{
    beginResetModel();
    m_order = order;
    endResetModel();
}

// Announces all cells after the order was changed in place. Unlike a reset, this keeps the view's
// selection. An empty model has no last row to name, so it emits nothing.
void QuickOrderModel::refresh()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

QStringList QuickOrderModel::choices(int line) const
{
    QStringList texts;
    for (const QuickOrderProduct& p : m_order.line(line).candidates)
        texts << QStringLiteral("%1 - %2 (%3, %4)")
                     .arg(p.code, p.name, amountText(p.basket.unitPrice), p.stockWord);
    return texts;
}

void QuickOrderModel::choose(int line, int candidate)
{
    m_order.choose(line, candidate);
    // All rows are announced, not only the chosen line's.
    refresh();
}

int QuickOrderModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children, so a valid parent, which is a cell, has no rows below it.
    return parent.isValid() ? 0 : m_order.lineCount();
}

int QuickOrderModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QuickOrderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QuickOrderLine& line = m_order.line(index.row());
    const QuickOrderProduct* product = line.product();
    // Price and stock word stay blank for a product without a price, while its code and name are
    // still shown.
    const bool priced = product && product->priced;
    // A line put into the basket keeps showing what went in, merged lines included.
    const bool ordered = m_order.carriesProduct(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Row:
            return line.row;
        case Code:
            return line.codeText;
        case Quantity:
            return line.quantityText;
        case BasketQuantity:
            return ordered ? QLocale().toString(m_order.orderQuantity(index.row())) : QString();
        case State:
            return m_order.stateText(index.row());
        case ProductCode:
            // A line with several products asks for a choice here, whatever product() returns.
            return line.state == State::Several ? QStringLiteral("Seçiniz...")
                   : product                    ? product->code
                                                : QString();
        case ProductName:
            return product ? product->name : QString();
        case NetPrice:
            return priced ? amountText(product->basket.unitPrice) : QString();
        case Stock:
            return priced ? product->stockWord : QString();
        case Amount:
            // Needs both a price and a line that carries its product into the basket.
            return priced && ordered ? amountText(m_order.orderAmount(index.row())) : QString();
        }
    } else if (role == Qt::EditRole && index.column() == ProductCode) {
        // The candidate's number rather than its text: the delegate uses it as the index in its
        // list.
        return line.chosen;
    } else if (role == Qt::TextAlignmentRole) {
        if (index.column() == Row || index.column() == Quantity || index.column() == BasketQuantity ||
            index.column() == NetPrice || index.column() == Amount)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    } else if (role == Qt::ForegroundRole && index.column() == State) {
        switch (line.state) {
        case State::Found:
        case State::Added:
            return QBrush(QColor(0, 128, 0));
        case State::Several:
            return QBrush(QColor(176, 96, 0));
        case State::Merged:
            return QBrush(Qt::darkGray);
        default:
            // States not named above are shown in red.
            return QBrush(QColor(192, 0, 0));
        }
    }
    return {};
}

QVariant QuickOrderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must follow the column numbers, because the section is used as the index; a
    // section past the end gives an empty text.
    static const QStringList captions{QStringLiteral("Satır"),        QStringLiteral("Kod"),
                                      QStringLiteral("Miktar"),       QStringLiteral("Durum"),
                                      QStringLiteral("Ürün Kodu"),    QStringLiteral("Ürün Adı"),
                                      QStringLiteral("Sepete Giren"), QStringLiteral("Net Fiyat (KDV Dahil)"),
                                      QStringLiteral("Stok Durumu"),  QStringLiteral("Tutar")};
    return captions.value(section);
}

Qt::ItemFlags QuickOrderModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The view's edit triggers act only on editable cells, so this decides where the product list
    // can open.
    if (index.isValid() && index.column() == ProductCode && m_order.canChoose(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}
