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
        const qsizetype from = lines.indexOf(QStringLiteral("FROM KRT_BASKET"));
        if (from < 0)
            throw std::logic_error("The basket query has no FROM KRT_BASKET line.");
        lines[from] += QStringLiteral(" WITH (UPDLOCK, ROWLOCK)");
    }
    QString text = lines.join(QStringLiteral("\r\n"));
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

void recalculate(TDM& dm)
{
    Dataset& basket = *dm.BasketGet;
    Dataset& insert = *dm.BasketInsert;
    if (basket.isOpen()) {
        basket.first();
        const int customer = dm.Cari->field(QStringLiteral("ID")).asInteger();
        while (!basket.eof()) {
            insert.close();
            insert.param(QStringLiteral("@insupd")).setValue(0);
            insert.param(QStringLiteral("@tarih")).setValue(QDate::currentDate());
            insert.param(QStringLiteral("@saat")).setValue(QDateTime::currentDateTime());
            insert.param(QStringLiteral("@cariid")).setValue(customer);
            insert.param(QStringLiteral("@stokid"))
                .setValue(basket.field(QStringLiteral("STOKID")).asInteger());
            const double quantity = basket.field(QStringLiteral("MIKTAR")).asFloat();
            const double price = basket.field(QStringLiteral("FIYAT")).asFloat();
            insert.param(QStringLiteral("@miktar")).setValue(quantity);
            insert.param(QStringLiteral("@fiyat")).setValue(price);
            insert.param(QStringLiteral("@tutar")).setValue(price * quantity);
            insert.param(QStringLiteral("@onay")).setValue(basket.field(QStringLiteral("ONAY")).asInteger());
            insert.execProc();
            basket.next();
        }
    }
    basket.close();
    reopen(dm);
}

void removeLine(TDM& dm, int lineId)
{
    Dataset& general = *dm.General;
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
    return count.fieldAt(0).asInteger();
}

QString caption(int count)
{
    return QStringLiteral("Sepetim(%1)").arg(count);
}

} // namespace Basket
