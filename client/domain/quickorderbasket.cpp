/*
 * Puts the found lines of a quick order into the customer's basket and tells the dealer the
 * outcome in one message. add() compares the products to add with a snapshot of the basket,
 * settles the choice between adding and replacing before the transaction begins, and passes each
 * product to BasketLineEntry. The order's lines are marked only after the commit, so a failed
 * write leaves their states as they were. The counts in the message rest on the snapshot, not on
 * the basket after writing.
 */
#include "quickorderbasket.h"

#include "basket.h"
#include "basketlineentry.h"
#include "messageservice.h"
#include "quickorder.h"
#include "tdm.h"

namespace QuickOrderBasket {

namespace {

// Basket line id per product of the customer's basket.
QHash<int, int> basketLines(TDM& dm)
{
    // General is a shared query that the basket entry uses for its own statements too, so the rows
    // are copied out and it is closed before a line is written.
    Dataset& general = *dm.General;
    general.close();
    general.setSql(QStringLiteral("SELECT ID, STOKID FROM KRT_BASKET WHERE CARIID=:CARIID"));
    general.param(QStringLiteral("CARIID")).setValue(dm.Cari->field(QStringLiteral("ID")).asInteger());
    general.open();
    QHash<int, int> lines;
    for (general.first(); !general.eof(); general.next())
        lines.insert(general.field(QStringLiteral("STOKID")).asInteger(),
                     general.field(QStringLiteral("ID")).asInteger());
    general.close();
    return lines;
}

} // namespace

Outcome add(TDM& dm, MessageService& messages, QuickOrder& order)
{
    const QList<int> lines = order.linesToAdd();
    if (lines.isEmpty()) {
        messages.showMessage(QStringLiteral("Listede sepete eklenecek bulunmuş bir satır yok."));
        return Outcome::NothingToAdd;
    }
    // Counted now because markAdded() takes these lines out of the found state that linesToAdd()
    // goes by.
    const int listLines = order.listLinesToAdd();
    const QHash<int, int> inBasket = basketLines(dm);
    int existing = 0;
    for (int i : lines)
        existing += inBasket.contains(order.line(i).product()->id) ? 1 : 0;
    // Stays false, with no question asked, when the basket holds none of the products; otherwise
    // the answer No means replace.
    bool replace = false;
    if (existing > 0)
        replace =
            !messages.confirm(QStringLiteral("Listenizdeki %1 ürün sepetinizde zaten var.\n\n"
                                             "Evet: listedeki miktar sepetteki miktara eklenir.\n"
                                             "Hayır: sepetteki miktarın yerine listedeki miktar yazılır.")
                                  .arg(existing),
                              QStringLiteral("Onay"), MessageService::Icon::Question);

    Connection& connection = *dm.ErpConnection;
    connection.beginTransaction();
    try {
        BasketLineEntry entry(dm, messages);
        for (int i : lines) {
            const QuickOrderProduct& product = *order.line(i).product();
            const auto line = inBasket.constFind(product.id);
            // Increase adds to a row that is there, so replacing removes the old row first: with 4
            // in the basket and 10 in the list, Yes gives 14 and No gives 10.
            if (replace && line != inBasket.cend())
                Basket::removeLine(dm, *line);
            entry.putProduct(product.basket, order.orderQuantity(i), BasketLineEntry::ExistingLine::Increase);
        }
        connection.commitTransaction();
    } catch (...) {
        // The dealer must see the original error; a failing rollback or reopen would only hide it.
        try {
            // The commit is inside the try block too, so the transaction may already have ended
            // here.
            if (connection.inTransaction())
                connection.rollbackTransaction();
            Basket::reopen(dm);
        } catch (...) {
        }
        throw;
    }
    Basket::reopen(dm);
    order.markAdded(lines);

    // Lines of the list, as the preview counts them; the products they came to are told apart
    // only where they differ: lines naming the same product, or products the basket held.
    const int added = int(lines.size()) - existing;
    // Five list lines that come to four products, one of them held before, give added = 3 and name
    // both groups; three lines for three new products give the line count alone.
    QString result = QStringLiteral("%1 satır sepete eklendi").arg(listLines);
    QStringList products;
    if (added > 0 && (added != listLines || existing > 0))
        products << QStringLiteral("%1 yeni ürün").arg(added);
    if (existing > 0)
        products << (replace
                         ? QStringLiteral("sepetinizde bulunan %1 ürünün miktarı listedekiyle değiştirildi")
                         : QStringLiteral("sepetinizde bulunan %1 ürünün miktarı arttırıldı"))
                        .arg(existing);
    if (!products.isEmpty())
        result += QStringLiteral(": ") + products.join(QStringLiteral("; "));
    QStringList parts{result + u'.'};
    const int left = int(order.leftovers().size());
    if (left > 0)
        parts << QStringLiteral("%1 satır eklenmedi; listede kaldı.").arg(left);
    messages.messageBox(parts.join(QStringLiteral("\n")), QStringLiteral("Hızlı Sipariş"),
                        MessageService::Icon::Information);
    return Outcome::Added;
}

} // namespace QuickOrderBasket
