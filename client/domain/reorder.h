#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class MessageService;
class TDM;

// "Sepete Tekrar Ekle": the lines of one of the dealer's earlier orders go back into the basket by
// the basket-entry rules of the search screen, at today's net price and discounts (never the
// order's old ones); a product the basket holds already has the order's quantity added. Products
// the catalogue no longer sells are skipped and named in the one summary message. The dealer is
// asked once; all lines are written in one transaction, so a failure leaves the basket as it was.
class Reorder
{
public:
    enum class Outcome
    {
        Added,
        Declined,
        NothingAdded
    };

    Reorder(TDM& dm, MessageService& messages);

    // Called after lines were written, to show the new basket count.
    void setBasketChanged(std::function<void()> callback) { m_basketChanged = std::move(callback); }

    // orderId is the SIPARIS.ID of an order of the signed-in customer, orderNumber its FISNO as the
    // dealer sees it. Throws the database's error after rolling back.
    Outcome reorder(int orderId, const QString& orderNumber);

    // What the last run did.
    int newLines() const { return m_newLines; }
    int increasedLines() const { return m_increasedLines; }
    QStringList skippedProducts() const { return m_skipped; }

private:
    struct OrderLine
    {
        int productId = 0;
        double quantity = 0;
        QString product;    // code and name as the dealer knows them
        bool known = false; // the product card still exists
    };

    QList<OrderLine> readLines(int orderId);
    bool putLine(const OrderLine& line);
    QString summary(const QString& orderNumber) const;

    TDM& m_dm;
    MessageService& m_messages;
    std::function<void()> m_basketChanged;
    int m_newLines = 0;
    int m_increasedLines = 0;
    QStringList m_skipped;
    QSet<int> m_addedNow;
};
