/*
 * Fills a quick order from the database in two passes: its keys are matched to products in
 * batches, then each matched product is priced from its search row. The order of calls matters,
 * because productIds() depends on what setMatches() stored and setPrices() completes those
 * products. All of it happens on a copy that replaces the caller's order at the very end, so
 * cancelling or an exception leaves that order untouched.
 */
#include "quickorderlookup.h"

#include "tdm.h"

namespace QuickOrderLookup {

// A count of 2 ends in "IN (:K1,:K2)". The names start at 1, as run() binds them, and the count
// must be at least 1, since an empty IN list is not valid SQL.
QString matchStatement(int count)
{
    QStringList keys;
    for (int i = 1; i <= count; ++i)
        keys << QStringLiteral(":K%1").arg(i);
    return QStringLiteral("SELECT K.ANAHTAR, K.KAYNAK, S.ID, S.KOD, S.ADI FROM KRT_STOK_ANAHTAR K "
                          "JOIN STOK S ON S.ID=K.STOKID WHERE K.ANAHTAR IN (%1)")
        .arg(keys.join(QStringLiteral(",")));
}

bool run(TDM& dm, QuickOrder& order, const Progress& progress)
{
    const QStringList keys = order.keys();
    // Rounds up: 1201 keys make 3 batches, and no keys make none.
    const int batches = int((keys.size() + KeysPerStatement - 1) / KeysPerStatement);
    QuickOrder matched = order;

    // Every batch has the same statement (the last one repeats its last key), so the server
    // prepares it once.
    QHash<QString, QVector<QuickOrderProduct>> matches;
    // Steps: one per batch of keys, then one per product priced (about as many as keys).
    int total = batches + int(keys.size());
    Dataset& lookup = *dm.HizliSiparis;
    lookup.close();
    if (batches > 0)
        lookup.setSql(matchStatement(qMin<int>(int(keys.size()), KeysPerStatement)));
    for (int b = 0; b < batches; ++b) {
        lookup.close();
        // With 1201 keys the third batch starts at index 1000, and its slots from the 201st on all
        // get the last key, index 1200. Repeats in an IN list do not return a row twice.
        for (int i = 0; i < KeysPerStatement && i < keys.size(); ++i)
            lookup.param(QStringLiteral("K%1").arg(i + 1))
                .setValue(keys[qMin<qsizetype>(b * KeysPerStatement + i, keys.size() - 1)]);
        lookup.open();
        for (lookup.first(); !lookup.eof(); lookup.next()) {
            QuickOrderProduct product;
            product.id = lookup.field(QStringLiteral("ID")).asInteger();
            product.code = lookup.field(QStringLiteral("KOD")).asString();
            product.name = lookup.field(QStringLiteral("ADI")).asString();
            product.matchedBy = lookup.field(QStringLiteral("KAYNAK")).asInteger() == 1
                                    ? QuickOrderProduct::MatchedBy::Code
                                    : QuickOrderProduct::MatchedBy::Oem;
            matches[lookup.field(QStringLiteral("ANAHTAR")).asString()] << product;
        }
        lookup.close();
        if (progress && !progress(b + 1, total))
            return false;
    }
    matched.setMatches(matches);

    const QList<int> ids = matched.productIds();
    // The number of products is known only now, so the estimate made from the keys is replaced.
    total = batches + int(ids.size());
    QHash<int, QuickOrderProduct> prices;
    for (int i = 0; i < ids.size(); ++i) {
        QuickOrderProduct price;
        // A product without a search row gets no entry, which setPrices() takes as no longer sold.
        // The row sits in the shared reklamurun dataset, so its values are taken before the next
        // product is opened.
        if (BasketProduct::openSearchRow(dm, ids[i])) {
            price.priced = true;
            price.basket = BasketProduct::fromRow(dm, ProductOrigin::Search, *dm.reklamurun);
            price.stockWord = dm.reklamurun->field(QStringLiteral("MIKTAR")).asString();
            price.unit = dm.reklamurun->field(QStringLiteral("BIRIM")).asString();
            prices.insert(ids[i], price);
        }
        // Reports after every 50th product and after the last: for 120 products at 50, 100 and
        // 120.
        if (progress && ((i + 1) % 50 == 0 || i + 1 == ids.size()) && !progress(batches + i + 1, total))
            return false;
    }
    dm.reklamurun->close();
    matched.setPrices(prices);
    order = matched;
    return true;
}

} // namespace QuickOrderLookup
