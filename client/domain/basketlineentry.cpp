#include "basketlineentry.h"

#include "basket.h"
#include "messageservice.h"
#include "money.h"
#include "quantitytext.h"
#include "tdm.h"

#include <QDate>
#include <QDateTime>

namespace {

const QString notNumeric = QStringLiteral("Lütfen Miktar Alanına Sayısal Değer Yazınız");
const QString noPrice = QStringLiteral("Bu ürünün fiyatı bulunamadığı için sepete eklenemez. "
                                       "Lütfen satış temsilcinizle görüşünüz.");

// An update changes quantity, price, amount and flags only. The procedure keeps the stored value
// of every parameter given as null; the VAT state, discounts, campaign and discounted price and
// VAT rate left in the shared parameter set by an earlier call belong to another product.
void keepStoredLineValues(Dataset& insert)
{
    for (const char* name : {"@KDVDURUM", "@ISKONTO1", "@ISKONTO2", "@ISKONTO3", "@ISKONTO4", "@ISKONTO5",
                             "@KAMPANYAFIYAT", "@ISKONTOLUFIYAT", "@KDVORAN"})
        insert.param(QLatin1String(name)).setValue(QVariant());
}

} // namespace

BasketProduct BasketProduct::fromRow(TDM& dm, const QString& mode, Dataset& row)
{
    BasketProduct product;
    product.productId = row.field(QStringLiteral("ID")).asInteger();
    product.vatRate = row.field(QStringLiteral("ORAN")).asFloat();
    // Null when the ERP cannot work the price out: a campaign price without a VAT record or
    // without an exchange rate for its currency.
    const QString price =
        mode == QLatin1String("FIRSAT") ? QStringLiteral("DOVIZLITL") : QStringLiteral("ISKONTOLUSU");
    // The line carries the price it shows, to the cent, the one its amount is worked out with:
    // the order is priced from it again, and must come to the total the dealer approved.
    product.unitPrice = Money::roundToCents(row.field(price).asFloat());
    product.priced = !row.field(price).isNull();
    if (mode != QLatin1String("FIRSAT")) {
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
    return !row.isEmpty() && !row.field(QStringLiteral("ISKONTOLUSU")).isNull();
}

BasketLineEntry::BasketLineEntry(TDM& dm, MessageService& messages) : m_dm(dm), m_messages(messages) {}

BasketLineEntry::Result BasketLineEntry::addProduct(const BasketProduct& product, const QString& quantityText)
{
    if (!QuantityText::passesNumericTest(quantityText)) {
        m_messages.showMessage(notNumeric);
        return Result::NotNumeric;
    }
    const Result result =
        putProduct(product, QuantityText::toNumber(quantityText), ExistingLine::AskBeforeIncreasing);
    if (result == Result::NoPrice)
        m_messages.showMessage(noPrice);
    if (result != Result::Declined && result != Result::NoPrice)
        Basket::reopen(m_dm);
    return result;
}

BasketLineEntry::Result BasketLineEntry::putProduct(const BasketProduct& product, double quantity,
                                                    ExistingLine existingLine)
{
    if (!product.priced)
        return Result::NoPrice;
    const int customerId = m_dm.Cari->field(QStringLiteral("ID")).asInteger();

    Dataset& general = *m_dm.General;
    general.close();
    general.setSql(QStringLiteral("SELECT * FROM KRT_BASKET WHERE STOKID=:STOKID AND CARIID=:CARIID"));
    general.param(QStringLiteral("STOKID")).setValue(product.productId);
    general.param(QStringLiteral("CARIID")).setValue(customerId);
    general.open();

    const double roundedPrice = Money::roundToCents(product.unitPrice);
    Dataset& insert = *m_dm.BasketInsert;
    insert.close();
    Result result;
    if (general.isEmpty()) {
        insert.param(QStringLiteral("@INSUPD")).setValue(1);
        insert.param(QStringLiteral("@cariid")).setValue(customerId);
        insert.param(QStringLiteral("@stokid")).setValue(product.productId);
        insert.param(QStringLiteral("@tarih")).setValue(QDate::currentDate());
        insert.param(QStringLiteral("@saat")).setValue(QDateTime::currentDateTime());
        insert.param(QStringLiteral("@miktar")).setValue(quantity);
        insert.param(QStringLiteral("@fiyat")).setValue(product.unitPrice);
        insert.param(QStringLiteral("@tutar")).setValue(quantity * roundedPrice);
        insert.param(QStringLiteral("@onay")).setValue(1);
        insert.param(QStringLiteral("@beklet")).setValue(0);
        insert.param(QStringLiteral("@KDVDURUM")).setValue(false);
        insert.param(QStringLiteral("@ISKONTO1")).setValue(product.discount1);
        insert.param(QStringLiteral("@ISKONTO2")).setValue(product.discount2);
        insert.param(QStringLiteral("@ISKONTO3")).setValue(0.0);
        insert.param(QStringLiteral("@ISKONTO4")).setValue(0.0);
        insert.param(QStringLiteral("@ISKONTO5")).setValue(0.0);
        insert.param(QStringLiteral("@KAMPANYAFIYAT")).setValue(product.unitPrice);
        insert.param(QStringLiteral("@ISKONTOLUFIYAT")).setValue(product.unitPrice);
        insert.param(QStringLiteral("@KDVORAN")).setValue(product.vatRate);
        result = Result::Added;
    } else {
        if (existingLine == ExistingLine::AskBeforeIncreasing &&
            !m_messages.confirm(QStringLiteral("Aynı ürün sepette mevcut. Miktarı arttırılsın mı?"),
                                QStringLiteral("Onay"), MessageService::Icon::None))
            return Result::Declined;
        const double existing = general.field(QStringLiteral("MIKTAR")).asFloat();
        keepStoredLineValues(insert);
        insert.param(QStringLiteral("@INSUPD")).setValue(0);
        insert.param(QStringLiteral("@tarih")).setValue(QDate::currentDate());
        insert.param(QStringLiteral("@saat")).setValue(QDateTime::currentDateTime());
        insert.param(QStringLiteral("@cariid")).setValue(customerId);
        insert.param(QStringLiteral("@stokid")).setValue(product.productId);
        insert.param(QStringLiteral("@miktar")).setValue(existing + quantity);
        insert.param(QStringLiteral("@fiyat")).setValue(product.unitPrice);
        insert.param(QStringLiteral("@tutar")).setValue((quantity + existing) * roundedPrice);
        insert.param(QStringLiteral("@onay")).setValue(1);
        insert.param(QStringLiteral("@beklet")).setValue(0);
        result = Result::Increased;
    }
    insert.execProc();
    return result;
}

BasketLineEntry::Result BasketLineEntry::changeQuantity()
{
    Dataset& basket = *m_dm.BasketGet;
    if (!basket.isOpen() || basket.isEmpty())
        return Result::NothingToDo;
    QString answer;
    while (true) {
        answer =
            m_messages.inputBox(QStringLiteral("Sipariş Miktarı"),
                                QStringLiteral("Lütfen sipariş miktarını belirleyiniz"), QStringLiteral("1"));
        if (QuantityText::passesNumericTest(answer))
            break;
        m_messages.showMessage(notNumeric);
    }
    const double quantity = QuantityText::toNumber(answer);
    const double price = basket.field(QStringLiteral("FIYAT")).asFloat();
    Dataset& insert = *m_dm.BasketInsert;
    insert.close();
    keepStoredLineValues(insert);
    insert.param(QStringLiteral("@INSUPD")).setValue(0);
    insert.param(QStringLiteral("@tarih")).setValue(QDate::currentDate());
    insert.param(QStringLiteral("@saat")).setValue(QDateTime::currentDateTime());
    insert.param(QStringLiteral("@cariid")).setValue(basket.field(QStringLiteral("CARIID")).asInteger());
    insert.param(QStringLiteral("@stokid")).setValue(basket.field(QStringLiteral("STOKID")).asInteger());
    insert.param(QStringLiteral("@miktar")).setValue(quantity);
    insert.param(QStringLiteral("@fiyat")).setValue(price);
    insert.param(QStringLiteral("@tutar")).setValue(quantity * price);
    insert.param(QStringLiteral("@onay")).setValue(0);
    insert.param(QStringLiteral("@beklet")).setValue(0);
    insert.execProc();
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
    Basket::removeLine(m_dm, basket.field(QStringLiteral("ID")).asInteger());
    Basket::reopen(m_dm);
    if (m_basketChanged)
        m_basketChanged();
    return Result::Deleted;
}
