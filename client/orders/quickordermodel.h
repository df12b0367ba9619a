#pragma once

#include "quickorder.h"

#include <QAbstractTableModel>

// The quick order's preview: one row per line of the dealer's list with the quantity as the
// dealer wrote it, its state, the product it found, the quantity that goes into the basket (the
// line's own and those of the lines merged into it, shown once, on the line that carries them),
// today's net price, the stock word and the amount. The product cell of a line with
// several products is where the dealer chooses one (its edit role lists the choices).
class QuickOrderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        Row,
        Code,
        Quantity,
        State,
        ProductCode,
        ProductName,
        BasketQuantity,
        NetPrice,
        Stock,
        Amount,
        ColumnCount
    };

    explicit QuickOrderModel(QObject* parent = nullptr);

    void setOrder(const QuickOrder& order);
    const QuickOrder& order() const { return m_order; }
    QuickOrder& order() { return m_order; }
    // After the order changed in place.
    void refresh();

    // An amount as the preview shows it ("354,00 TL").
    static QString amountText(double amount);

    // The texts the dealer chooses from for a line with several products.
    QStringList choices(int line) const;
    void choose(int line, int candidate);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QuickOrder m_order;
};
