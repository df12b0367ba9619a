/*
 * Reads, writes, deletes and counts basket rows through datasets that TDM shares with other code.
 * The three reopen functions differ only in the Lines value they pass to open, which adapts the
 * text from BasketStatement and leaves BasketGet on a fresh result. Line values go out through
 * writeLine, which recalculate calls for each row before it reopens the full basket. Neither
 * writeLine nor removeLine refreshes BasketGet, so a caller that needs the new rows reopens it
 * afterwards.
 */
#include "basket.h"

#include "basketstatement.h"
#include "tdm.h"

#include <QDate>
#include <QDateTime>
#include <stdexcept>

namespace Basket {

namespace {

enum class Lines
{
    All,
    Approved,
    ApprovedLocked
};

void open(TDM& dm, Lines which)
{
    Dataset& basket = *dm.BasketGet;
    basket.close();
    QStringList lines = BasketStatement::lines();
    if (which == Lines::ApprovedLocked) {
        // The lock hint belongs straight after the table name and before the joins, so the line is
        // found by its exact text. Only KRT_BASKET gets the hint, not the joined tables. If that
        // line is reworded in BasketStatement, the call ends in logic_error instead of reading
        // without the locks.
        const qsizetype from = lines.indexOf(QStringLiteral("FROM KRT_BASKET"));
        if (from < 0)
            throw std::logic_error("The basket query has no FROM KRT_BASKET line.");
        lines[from] += QStringLiteral(" WITH (UPDLOCK, ROWLOCK)");
    }
    QString text = lines.join(QStringLiteral("\r\n"));
    // The statement ends in its WHERE line, so the appended AND narrows that condition. A closing
    // clause such as ORDER BY added to the lines would break this.
    if (which != Lines::All)
        text += QStringLiteral("\r\n AND KRT_BASKET.ONAY=1");
    basket.setCommandText(text);
    basket.param(QStringLiteral("CID")).setValue(dm.Cari->field(QStringLiteral("ID")).asInteger());
    basket.param(QStringLiteral("CGI")).setValue(dm.Cari->field(QStringLiteral("OZELGRUP5")).asInteger());
    basket.open();
}

} // namespace

void reopen(TDM& dm)
{
    open(dm, Lines::All);
}

void reopenApproved(TDM& dm)
{
    open(dm, Lines::Approved);
}

void reopenApprovedForOrder(TDM& dm)
{
    open(dm, Lines::ApprovedLocked);
}

void writeLine(TDM& dm, const LineWrite& line)
{
    Dataset& insert = *dm.BasketInsert;
    insert.close();
    const bool isNew = line.kind == LineWrite::Kind::New;
    insert.param(QStringLiteral("@INSUPD")).setValue(isNew ? 1 : 0);
    insert.param(QStringLiteral("@cariid")).setValue(line.customerId);
    insert.param(QStringLiteral("@stokid")).setValue(line.productId);
    insert.param(QStringLiteral("@tarih")).setValue(QDate::currentDate());
    insert.param(QStringLiteral("@saat")).setValue(QDateTime::currentDateTime());
    insert.param(QStringLiteral("@miktar")).setValue(line.quantity);
    insert.param(QStringLiteral("@fiyat")).setValue(line.price);
    insert.param(QStringLiteral("@tutar")).setValue(line.amount);
    insert.param(QStringLiteral("@onay")).setValue(line.approved ? 1 : 0);
    insert.param(QStringLiteral("@beklet")).setValue(0);
    // The parameter set is shared by every call: an update gives the terms as null, which keeps
    // the stored ones, rather than the values an earlier call left for another product.
    const auto term = [&](QVariant value) { return isNew ? value : QVariant(); };
    insert.param(QStringLiteral("@KDVDURUM")).setValue(term(false));
    insert.param(QStringLiteral("@ISKONTO1")).setValue(term(line.discount1));
    insert.param(QStringLiteral("@ISKONTO2")).setValue(term(line.discount2));
    for (const char* name : {"@ISKONTO3", "@ISKONTO4", "@ISKONTO5"})
        insert.param(QLatin1String(name)).setValue(term(0.0));
    insert.param(QStringLiteral("@KAMPANYAFIYAT")).setValue(term(line.price));
    insert.param(QStringLiteral("@ISKONTOLUFIYAT")).setValue(term(line.price));
    insert.param(QStringLiteral("@KDVORAN")).setValue(term(line.vatRate));
    insert.execProc();
}

void recalculate(TDM& dm)
{
    Dataset& basket = *dm.BasketGet;
    if (basket.isOpen()) {
        basket.first();
        const int customer = dm.Cari->field(QStringLiteral("ID")).asInteger();
        while (!basket.eof()) {
            // The default kind is Update, so the terms left at 0 here reach the procedure as null.
            LineWrite line;
            line.customerId = customer;
            line.productId = basket.field(QStringLiteral("STOKID")).asInteger();
            line.quantity = basket.field(QStringLiteral("MIKTAR")).asFloat();
            line.price = basket.field(QStringLiteral("FIYAT")).asFloat();
            // The stored price as it is, unrounded.
            line.amount = line.price * line.quantity;
            line.approved = basket.field(QStringLiteral("ONAY")).asInteger() != 0;
            // The write uses BasketInsert, a different dataset, so BasketGet keeps its place for
            // the next step.
            writeLine(dm, line);
            basket.next();
        }
    }
    basket.close();
    reopen(dm);
}

void removeLine(TDM& dm, int lineId)
{
    Dataset& general = *dm.General;
    // General is shared: rows that a caller still has open in it are gone after this call.
    general.close();
    general.setSql(QStringLiteral("DELETE FROM KRT_BASKET WHERE ID=:ID"));
    general.param(QStringLiteral("ID")).setValue(lineId);
    general.execSql();
}

int lineCount(TDM& dm)
{
    Dataset& count = *dm.BasketCount;
    count.close();
    count.setSql(QStringLiteral("Select COUNT(ID) FROM KRT_BASKET WHERE CARIID=:PAR"));
    count.param(QStringLiteral("PAR")).setValue(dm.Cari->field(QStringLiteral("ID")).asInteger());
    count.open();
    // COUNT without GROUP BY returns one row even for an empty basket, so the field can be read
    // without an isEmpty check and gives 0.
    return count.fieldAt(0).asInteger();
}

QString caption(int count)
{
    return QStringLiteral("Sepetim(%1)").arg(count);
}

} // namespace Basket
