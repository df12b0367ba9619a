#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Dataset;
class MessageService;
class TDM;

// One approved basket line as the submission read it. The header totals, the order lines and
// the basket clean-up all use these values, so a line that another computer of the customer
// approves or adds meanwhile is neither sent nor removed: it waits in the basket.
struct OrderLine
{
    int basketLineId = 0;
    int productId = 0;
    double quantity = 0;
    double netPrice = 0;  // KDVSIZFIYAT
    double vatRate = 0;   // ORAN
    double goods = 0;     // STOKTOPLAM
    double discount1 = 0; // ISK1TOPLAM
    double discount2 = 0; // ISK2TOPLAM
    double vat = 0;       // KDVTOPLAM
    double discountRate1 = 0;
    double discountRate2 = 0;
};

// Header totals over the approved basket lines; a null field counts as 0.
struct OrderTotals
{
    double goods = 0;        // sum of STOKTOPLAM
    double lineDiscount = 0; // sum of ISK1TOPLAM + ISK2TOPLAM
    double vat = 0;          // sum of KDVTOPLAM over lines with a VAT rate above 0
    double subtotal() const { return goods - lineDiscount; }
    double grandTotal() const { return subtotal() + vat; }
};

// "Sipariş Gönder": the approved basket lines become one sales order in the ERP (one header,
// one line per approved line), the note is stored on that header, and the sent lines leave the
// basket. From reading the approved lines to the basket clean-up everything runs in one database
// transaction, so a failure leaves neither a partial order nor a changed basket.
//
// Where the ERP has the kit's B2B_SIPARIS_GONDER (the client asks the server's procedure catalogue
// once per session), that one call does all of it on the server, with the same ERP procedures
// and the same values as the line-by-line road: an order costs two round trips (the call and the
// basket shown again) instead of about three per line, while the order lock is held. Without
// it the client takes each step itself.
class OrderSubmission
{
public:
    enum class Outcome
    {
        Sent,
        NothingApproved,
        NoDeliveryType
    };

    OrderSubmission(TDM& dm, MessageService& messages);

    // Called after a successful submission to start the main window's basket-count refresh.
    void setBasketChanged(std::function<void()> callback) { m_basketChanged = std::move(callback); }

    // Throws the database's error after rolling back; the full basket is shown again.
    Outcome submit(std::optional<int> deliveryTypeId, const QString& note);

    QString orderNumber() const { return m_orderNumber; }
    int headerId() const { return m_headerId; }

    // The lines of the open basket dataset, from its first row.
    static QList<OrderLine> readLines(Dataset& basket);
    static OrderTotals totals(const QList<OrderLine>& lines);
    // The number after the last one with this prefix: four digits while they suffice, more after
    // 9999 so that numbers never repeat. Throws std::runtime_error when the part after the prefix
    // is not a number or the result does not fit the 15-character order number.
    static QString nextOrderNumber(const QString& prefix, const QString& lastNumber);

    static constexpr int orderNumberLength = 15;
    // How long a submission waits for another one of the same customer to end.
    static constexpr int orderLockWaitMilliseconds = 30000;

private:
    Outcome nothingToSend();
    bool serverStepInstalled();
    Outcome sendOnServer(int customerId, int deliveryTypeId, const QString& note);
    Outcome sendLineByLine(int customerId, int deliveryTypeId, const QString& note);
    QString allocateOrderNumber(int customerId);
    void writeHeader(int customerId, int deliveryTypeId, const OrderTotals& totals);
    void writeLines(const QList<OrderLine>& lines);

    TDM& m_dm;
    MessageService& m_messages;
    std::function<void()> m_basketChanged;
    QString m_orderNumber;
    int m_headerId = 0;
};
