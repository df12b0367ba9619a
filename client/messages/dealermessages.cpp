/*
 * Reads, writes and counts the signed-in dealer's messages. All three operations set their SQL
 * first and then bind the dealer through one helper, so a message is stored under the same id and
 * name that later select it. Database errors pass through to the caller.
 */
#include "dealermessages.h"

#include "tdm.h"

#include <QDateTime>

namespace DealerMessages {

namespace {

// The rows of the signed-in dealer: both the customer id and the customer's name must match.
const QString DealerRows = QStringLiteral("FROM B2B_ONERI_SIKAYET WHERE CARIID=:ID AND USERNAME=:NM");

void bindDealer(Dataset& dataset, TDM& dm)
{
    dataset.param(QStringLiteral("ID")).setValue(dm.Cari->field(QStringLiteral("ID")).asInteger());
    // Without the same cut on reading and writing, a 60-character title would never equal the 50
    // characters stored for it.
    dataset.param(QStringLiteral("NM"))
        .setValue(dm.Cari->field(QStringLiteral("ADI")).asString().left(NameLimit));
}

} // namespace

void reloadList(Dataset& list, TDM& dm)
{
    list.close();
    list.setSql(QStringLiteral("SELECT * ") + DealerRows);
    bindDealer(list, dm);
    list.open();
}

void send(TDM& dm, const QString& subject, const QString& body)
{
    Dataset& general = *dm.General;
    general.close();
    general.setSql(
        QStringLiteral("INSERT INTO B2B_ONERI_SIKAYET (CARIID, USERNAME, TARIHSAAT, BASLIK, KONU, ISNEW) "
                       "VALUES (:ID, :NM, :TARIHSAAT, :BASLIK, :KONU, 0)"));
    bindDealer(general, dm);
    general.param(QStringLiteral("TARIHSAAT")).setValue(QDateTime::currentDateTime());
    general.param(QStringLiteral("BASLIK")).setValue(subject);
    general.param(QStringLiteral("KONU")).setValue(body);
    general.execSql();
}

int flaggedReplyCount(TDM& dm)
{
    Dataset& count = *dm.Oneri_Sikayet_Kontrol;
    count.close();
    count.setSql(QStringLiteral("SELECT COUNT(ID) ") + DealerRows + QStringLiteral(" AND ISNEW=1"));
    bindDealer(count, dm);
    count.open();
    // COUNT without GROUP BY returns exactly one row, so the field can be read without an
    // end-of-data check; no flagged replies give 0.
    return count.fieldAt(0).asInteger();
}

} // namespace DealerMessages
