/*
 * Turns a product row into a priced BasketProduct and carries out the dealer's basket actions:
 * add, increase, change quantity and delete. A product goes to addProduct with a typed quantity,
 * or straight to putProduct with a number; putProduct looks for an existing line and writes
 * through Basket::writeLine. In contrast, changeQuantity and deleteLine act on the row where
 * BasketGet stands, so that dataset must be on the intended line when they are called. The Result
 * tells the caller whether anything was written.
 */
#include "basketlineentry.h"

#include "basket.h"
#include "messageservice.h"
#include "money.h"
#include "quantitytext.h"
#include "tdm.h"

namespace {

const QString notNumeric = QStringLiteral("Lütfen Miktar Alanına Sayısal Değer Yazınız");
const QString noPrice = QStringLiteral("Bu ürünün fiyatı bulunamadığı için sepete eklenemez. "
                                       "Lütfen satış temsilcinizle görüşünüz.");

} // namespace

BasketProduct BasketProduct::fromRow(TDM& dm, ProductOrigin origin, Dataset& row)
{
    BasketProduct product;
    product.productId = row.field(QStringLiteral("ID")).asInteger();
    product.vatRate = row.field(QStringLiteral("ORAN")).asFloat();
    // Null when the ERP cannot work the price out: a campaign price without a VAT record or
    // without an exchange rate for its currency.
    const QString price =
        origin == ProductOrigin::Campaign ? QStringLiteral("DOVIZLITL") : QStringLiteral("ISKONTOLUSU");
    // The line carries the price it shows, to the cent, the one its amount is worked out with:
    // the order is priced from it again, and must come to the total the dealer approved.
    product.unitPrice = Money::roundToCents(row.field(price).asFloat());
    // Taken from the field itself, because a unitPrice of 0 alone would not tell a missing price
    // from a stored zero.
    product.priced = !row.field(price).isNull();
    if (origin != ProductOrigin::Campaign) {
        product.discount1 = dm.Cari->field(QStringLiteral("ISKONTO")).asFloat();
        product.discount2 = dm.Cari->field(QStringLiteral("ISKONTO2")).asFloat();
    }
    return product;
}

bool BasketProduct::openSearchRow(TDM& dm, int productId)
{
    Dataset& row = *dm.reklamurun;
    row.close();
    row.param(QStringLiteral("@carigrupid")).setValue(dm.Cari->field(QStringLiteral("ID")).asInteger());
    row.param(QStringLiteral("@SFIELD")).setValue(productId);
    row.open();
    // Tests the same column that fromRow reads for a product outside a campaign. The dataset stays
    // open, so the caller can hand the row to fromRow next.
    return !row.isEmpty() && !row.field(QStringLiteral("ISKONTOLUSU")).isNull();
}

BasketLineEntry::BasketLineEntry(TDM& dm, MessageService& messages) : m_dm(dm), m_messages(messages) {}

BasketLineEntry::Result BasketLineEntry::addProduct(const BasketProduct& product, const QString& quantityText)
{
    // The test comes before toNumber, so text that is not a number ends here with a message and no
    // query is run.
    if (!QuantityText::passesNumericTest(quantityText)) {
        m_messages.showMessage(notNumeric);
        return Result::NotNumeric;
    }
    const Result result =
        putProduct(product, QuantityText::toNumber(quantityText), ExistingLine::AskBeforeIncreasing);
    if (result == Result::NoPrice)
        m_messages.showMessage(noPrice);
    // Declined and NoPrice wrote nothing, so the open basket is still current and keeps its row
    // position.
    if (result != Result::Declined && result != Result::NoPrice)
        Basket::reopen(m_dm);
    return result;
}

BasketLineEntry::Result BasketLineEntry::putProduct(const BasketProduct& product, double quantity,
                                                    ExistingLine existingLine)
{
    // Checked before any query, so a product without a price leaves General untouched as well.
    if (!product.priced)
        return Result::NoPrice;
    const int customerId = m_dm.Cari->field(QStringLiteral("ID")).asInteger();

    Dataset& general = *m_dm.General;
    general.close();
    general.setSql(QStringLiteral("SELECT * FROM KRT_BASKET WHERE STOKID=:STOKID AND CARIID=:CARIID"));
    general.param(QStringLiteral("STOKID")).setValue(product.productId);
    general.param(QStringLiteral("CARIID")).setValue(customerId);
    general.open();

    Basket::LineWrite line;
    line.customerId = customerId;
    line.productId = product.productId;
    line.price = product.unitPrice;
    // Applies to both branches: increasing a line that was waiting for approval also approves it.
    line.approved = true;
    if (general.isEmpty()) {
        line.kind = Basket::LineWrite::Kind::New;
        line.quantity = quantity;
        line.discount1 = product.discount1;
        line.discount2 = product.discount2;
        line.vatRate = product.vatRate;
    } else {
        if (existingLine == ExistingLine::AskBeforeIncreasing &&
            !m_messages.confirm(QStringLiteral("Aynı ürün sepette mevcut. Miktarı arttırılsın mı?"),
                                QStringLiteral("Onay"), MessageService::Icon::None))
            return Result::Declined;
        // The new total is written, not the increment, and the whole line moves to the current
        // price. With 3 pieces stored at 9.00 and 2 added at 10.00, the line becomes 5 pieces at
        // 10.00 with an amount of 50.00.
        line.quantity = general.field(QStringLiteral("MIKTAR")).asFloat() + quantity;
    }
    // The price rounded to the cent before it multiplies the quantity.
    line.amount = line.quantity * Money::roundToCents(product.unitPrice);
    Basket::writeLine(m_dm, line);
    return line.kind == Basket::LineWrite::Kind::New ? Result::Added : Result::Increased;
}

BasketLineEntry::Result BasketLineEntry::changeQuantity()
{
    Dataset& basket = *m_dm.BasketGet;
    if (!basket.isOpen() || basket.isEmpty())
        return Result::NothingToDo;
    QString answer;
    // Asks again until the answer passes the numeric test, so the conversion below never sees text
    // that failed it.
    while (true) {
        answer =
            m_messages.inputBox(QStringLiteral("Sipariş Miktarı"),
                                QStringLiteral("Lütfen sipariş miktarını belirleyiniz"), QStringLiteral("1"));
        if (QuantityText::passesNumericTest(answer))
            break;
        m_messages.showMessage(notNumeric);
    }
    const double quantity = QuantityText::toNumber(answer);
    Basket::LineWrite line;
    line.customerId = basket.field(QStringLiteral("CARIID")).asInteger();
    line.productId = basket.field(QStringLiteral("STOKID")).asInteger();
    // The answer replaces the stored quantity instead of adding to it: a line of 3 pieces answered
    // with 5 becomes 5.
    line.quantity = quantity;
    line.price = basket.field(QStringLiteral("FIYAT")).asFloat();
    // The stored price as it is, unrounded; the changed line waits for approval again.
    line.amount = quantity * line.price;
    line.approved = false;
    Basket::writeLine(m_dm, line);
    m_messages.showMessage(QStringLiteral("Sepet Güncellendi."));
    Basket::reopen(m_dm);
    return Result::QuantityChanged;
}

BasketLineEntry::Result BasketLineEntry::deleteLine()
{
    Dataset& basket = *m_dm.BasketGet;
    if (!basket.isOpen() || basket.isEmpty())
        return Result::NothingToDo;
    if (!m_messages.confirm(QStringLiteral("Bu ürünü sepetinizden silmek istediğinizden emin misiniz?"),
                            QStringLiteral("Onay"), MessageService::Icon::Warning))
        return Result::Declined;
    // The id is read while BasketGet still stands on the confirmed line; the reopen that follows
    // closes the dataset and loses that position.
    Basket::removeLine(m_dm, basket.field(QStringLiteral("ID")).asInteger());
    Basket::reopen(m_dm);
    // The callback is optional, and calling an empty std::function would throw. It runs last, when
    // the row is deleted and the basket reopened.
    if (m_basketChanged)
        m_basketChanged();
    return Result::Deleted;
}
