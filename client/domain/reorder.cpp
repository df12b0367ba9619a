#include "reorder.h"

#include "basket.h"
#include "basketlineentry.h"
#include "messageservice.h"
#include "tdm.h"

namespace {

const QString Question = QStringLiteral("%1 numaralı siparişteki ürünler bugünkü fiyatlarıyla sepetinize "
                                        "eklenecek; sepetinizde bulunan ürünlerin miktarı arttırılacak. "
                                        "Onaylıyor musunuz?");

} // namespace

Reorder::Reorder(TDM& dm, MessageService& messages) : m_dm(dm), m_messages(messages) {}

Reorder::Outcome Reorder::reorder(int orderId, const QString& orderNumber)
{
    m_newLines = m_increasedLines = 0;
    m_skipped.clear();
    m_addedNow.clear();
    if (!m_messages.confirm(Question.arg(orderNumber), QStringLiteral("Onay"),
                            MessageService::Icon::Question))
        return Outcome::Declined;

    // Read completely first: the basket entry runs its own statements on the shared query.
    const QList<OrderLine> lines = readLines(orderId);
    Connection& connection = *m_dm.ErpConnection;
    connection.beginTransaction();
    try {
        for (const OrderLine& line : lines)
            if (!putLine(line))
                m_skipped << line.product;
        connection.commitTransaction();
    } catch (...) {
        // The dealer must see the original error; a failing rollback or reopen would only hide it.
        try {
            if (connection.inTransaction())
                connection.rollbackTransaction();
            Basket::reopen(m_dm);
        } catch (...) {
        }
        m_newLines = m_increasedLines = 0;
        m_skipped.clear();
        throw;
    }
    m_skipped.removeDuplicates();
    Basket::reopen(m_dm);
    const bool added = m_newLines + m_increasedLines > 0;
    if (added && m_basketChanged)
        m_basketChanged();
    m_messages.messageBox(summary(orderNumber), QStringLiteral("Sepete Tekrar Ekle"),
                          added ? MessageService::Icon::Information : MessageService::Icon::Warning);
    return added ? Outcome::Added : Outcome::NothingAdded;
}

QList<Reorder::OrderLine> Reorder::readLines(int orderId)
{
    // The order must be the signed-in customer's own; any other id reads no lines.
    Dataset& general = *m_dm.General;
    general.close();
    general.setSql(QStringLiteral("SELECT H.KARTID, H.MIKTAR, S.ID AS STOKID, S.KOD, S.ADI FROM SIP_HAR H "
                                  "JOIN SIPARIS O ON O.ID=H.FISID LEFT JOIN STOK S ON S.ID=H.KARTID "
                                  "WHERE H.FISID=:FISID AND O.CARIID=:CARIID ORDER BY H.SIRANO, H.ID"));
    general.param(QStringLiteral("FISID")).setValue(orderId);
    general.param(QStringLiteral("CARIID")).setValue(m_dm.Cari->field(QStringLiteral("ID")).asInteger());
    general.open();
    QList<OrderLine> lines;
    for (general.first(); !general.eof(); general.next()) {
        OrderLine line;
        line.productId = general.field(QStringLiteral("KARTID")).asInteger();
        line.quantity = general.field(QStringLiteral("MIKTAR")).asFloat();
        const bool known = !general.field(QStringLiteral("STOKID")).isNull();
        line.product = known ? general.field(QStringLiteral("KOD")).asString() + QStringLiteral(" - ") +
                                   general.field(QStringLiteral("ADI")).asString()
                             : QStringLiteral("Ürün kartı bulunamadı (%1)").arg(line.productId);
        // Whether it is still sold shows when today's price is looked up.
        line.known = known;
        lines << line;
    }
    general.close();
    return lines;
}

bool Reorder::putLine(const OrderLine& line)
{
    if (!line.known)
        return false;
    // Today's price for this dealer, as the search screen shows it: the product's search result row.
    if (!BasketProduct::openSearchRow(m_dm, line.productId))
        return false;
    const BasketProduct product = BasketProduct::fromRow(m_dm, ProductOrigin::Search, *m_dm.reklamurun);
    BasketLineEntry entry(m_dm, m_messages);
    const auto result = entry.putProduct(product, line.quantity, BasketLineEntry::ExistingLine::Increase);
    // A product listed twice in the order was not in the basket before: it counts as new once.
    if (result == BasketLineEntry::Result::Added) {
        ++m_newLines;
        m_addedNow.insert(line.productId);
    } else if (!m_addedNow.contains(line.productId)) {
        ++m_increasedLines;
    }
    return true;
}

QString Reorder::summary(const QString& orderNumber) const
{
    QStringList parts;
    if (m_newLines + m_increasedLines > 0)
        parts << QStringLiteral("%1 numaralı siparişteki ürünler bugünkü fiyatlarıyla sepetinize eklendi.")
                     .arg(orderNumber);
    else
        parts << QStringLiteral("%1 numaralı siparişten sepetinize ürün eklenmedi.").arg(orderNumber);
    if (m_increasedLines > 0)
        parts << QStringLiteral("Sepetinizde bulunan %1 ürünün miktarı arttırıldı.").arg(m_increasedLines);
    if (!m_skipped.isEmpty())
        parts << QStringLiteral("Artık satılmayan şu ürünler eklenmedi:\n") + m_skipped.join(u'\n');
    return parts.join(QStringLiteral("\n\n"));
}
