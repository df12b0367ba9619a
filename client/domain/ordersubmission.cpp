#include "ordersubmission.h"

#include "basket.h"
#include "databaseerror.h"
#include "messageservice.h"
#include "tdm.h"

#include <QDate>
#include <QDateTime>
#include <stdexcept>

namespace {

const QString nothingApproved = QStringLiteral(
    "Lütfen sepete ürün ekleyin ya da sepetteki ürünlerden sipariş etmek istediklerinize onay verin.");
const char* const anotherSubmission =
    "Aynı cari için başka bir sipariş gönderiliyor; lütfen birkaç saniye sonra yeniden deneyin.";
const QString noDeliveryType = QStringLiteral(
    "Siparişiniz için bir teslimat şekli bulunamadı. Lütfen Velmora Ruv yetkilisi ile iletişime geçiniz.");

QString text(Dataset& d, const char* field)
{
    return d.isEmpty() ? QString() : d.field(QString::fromLatin1(field)).asString();
}

// The header procedure declares the customer's title and address short, while CARI and ADRES
// may hold longer texts ("... SAN. VE TİC. LTD. ŞTİ." passes 60 easily). Microsoft's driver
// refuses a longer value (22001, and the order is lost); FreeTDS cuts it silently. The order
// cuts each to the length the procedure declares, so both drivers store the same text; the
// lengths below are the kit's and the stand-in's (the contract check holds them to it) and
// apply where the catalogue gives none.
struct HeaderText
{
    const char* parameter;
    int length;
};
constexpr HeaderText headerTexts[] = {
    {"@CARIADI", 60}, {"@ADRES1", 40},    {"@ADRES2", 40},  {"@ULKE", 20},         {"@SEHIR", 20},
    {"@ILCE", 20},    {"@POSTAKODU", 10}, {"@VERGINO", 20}, {"@VERGIDAIRESI", 20}, {"@OZELALAN1", 40},
};

// The length of a declared text type ("NVARCHAR(60)"); 0 when it names none.
int declaredLength(const QString& type)
{
    const qsizetype open = type.indexOf(QLatin1Char('('));
    const qsizetype close = type.indexOf(QLatin1Char(')'), open);
    return open < 0 || close < 0 ? 0 : type.mid(open + 1, close - open - 1).trimmed().toInt();
}

} // namespace

OrderSubmission::OrderSubmission(TDM& dm, MessageService& messages) : m_dm(dm), m_messages(messages) {}

QList<OrderLine> OrderSubmission::readLines(Dataset& basket)
{
    auto number = [&basket](const char* field) { return basket.field(QString::fromLatin1(field)).asFloat(); };
    QList<OrderLine> lines;
    for (basket.first(); !basket.eof(); basket.next()) {
        OrderLine line;
        line.basketLineId = basket.field(QStringLiteral("ID")).asInteger();
        line.productId = basket.field(QStringLiteral("STOKID")).asInteger();
        line.quantity = number("MIKTAR");
        line.netPrice = number("KDVSIZFIYAT");
        line.vatRate = number("ORAN");
        line.goods = number("STOKTOPLAM");
        line.discount1 = number("ISK1TOPLAM");
        line.discount2 = number("ISK2TOPLAM");
        line.vat = number("KDVTOPLAM");
        line.discountRate1 = number("ISKONTO1");
        line.discountRate2 = number("ISKONTO2");
        lines.append(line);
    }
    return lines;
}

OrderTotals OrderSubmission::totals(const QList<OrderLine>& lines)
{
    OrderTotals totals;
    for (const OrderLine& line : lines) {
        totals.goods += line.goods;
        totals.lineDiscount += line.discount1 + line.discount2;
        if (line.vatRate > 0)
            totals.vat += line.vat;
    }
    return totals;
}

QString OrderSubmission::nextOrderNumber(const QString& prefix, const QString& lastNumber)
{
    if (lastNumber.isNull())
        return prefix + QStringLiteral("0001");
    const QString sequence = lastNumber.right(lastNumber.size() - prefix.size());
    bool ok = false;
    const qlonglong next = sequence.toLongLong(&ok) + 1;
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' geçerli bir sipariş numarası değil").arg(lastNumber).toStdString());
    // Four digits as always; past 9999 the sequence simply grows instead of starting again at 0000.
    const QString digits = QString::number(next).rightJustified(4, u'0');
    const QString number = prefix + digits;
    if (number.size() > orderNumberLength)
        throw std::runtime_error(QStringLiteral("Sipariş numarası %1 karakteri aşıyor: %2")
                                     .arg(orderNumberLength)
                                     .arg(number)
                                     .toStdString());
    return number;
}

QString OrderSubmission::allocateOrderNumber(int customerId)
{
    Dataset& general = *m_dm.General;
    const QString prefix = QStringLiteral("B2B-%1-").arg(customerId);
    // The number travels as varchar, the type of the ERP's FISNO: an nvarchar parameter would
    // have the server convert the column of every order (a scan under SQL collations). A number
    // is ASCII, so against an nvarchar column the varchar value converts instead.
    general.close();
    general.setSql(QStringLiteral("SELECT FISNO FROM SIPARIS WHERE ID=(SELECT MAX(ID) FROM SIPARIS WHERE "
                                  "FISNO LIKE CAST(:PARAM AS VARCHAR(20)))"));
    general.param(QStringLiteral("PARAM")).setValue(prefix + QStringLiteral("%"));
    general.open();
    QString last =
        general.isEmpty() || general.fieldAt(0).isNull() ? QString() : general.fieldAt(0).asString();
    QString number = nextOrderNumber(prefix, last);

    // Older orders may carry the same number (an earlier release started again at 0000 after
    // 9999); skip every number that is taken.
    general.close();
    general.setSql(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE FISNO=CAST(:FN AS VARCHAR(20))"));
    while (true) {
        general.close();
        general.param(QStringLiteral("FN")).setValue(number);
        general.open();
        if (general.fieldAt(0).asInteger() == 0)
            return number;
        number = nextOrderNumber(prefix, number);
    }
}

void OrderSubmission::writeHeader(int customerId, int deliveryTypeId, const OrderTotals& totals)
{
    Dataset& general = *m_dm.General;
    general.close();
    general.setSql(QStringLiteral("SELECT ADRES1,ADRES2,(SELECT IZAH FROM GRUP WHERE GRUP.ID=ADRES.ULKEID) "
                                  "AS ULKE,(SELECT IZAH FROM GRUP WHERE "
                                  "GRUP.ID=ADRES.SEHIRID) AS SEHIR,ILCE,POSTAKODU,VERGINO,VERGIDAIRESI FROM "
                                  "ADRES WHERE ADRES.BOLUMID=11200 AND "
                                  "ADRES.KARTID=:PARAM"));
    general.param(QStringLiteral("PARAM")).setValue(customerId);
    general.open();

    const QDate today = QDate::currentDate();
    Dataset& master = *m_dm.SiparisMaster;
    master.close();
    auto set = [&](const char* name, const QVariant& value) {
        master.param(QString::fromLatin1(name)).setValue(value);
    };
    set("@TIP", 20);
    set("@FISNO", m_orderNumber);
    set("@FISTAR", today);
    set("@FISSAAT", QTime::currentTime());
    set("@KDVDAHIL", 0);
    set("@KDVDAHILISK", 0);
    set("@CARIID", customerId);
    set("@DOVIZUSETIP", 0);
    set("@VADESI", today);
    set("@OTPLANID", -1);
    set("@DEPOID", 1);
    set("@STOKTOPLAM", totals.goods);
    set("@HIZMETTOPLAM", 0.0);
    set("@KALEMISKTOPLAM", totals.lineDiscount);
    set("@KALEMKDVTOPLAM", totals.vat);
    set("@ISKORAN1", 0.0);
    set("@ISKTUTAR1", 0.0);
    set("@ISKORAN2", 0.0);
    set("@ISKTUTAR2", 0.0);
    set("@ARATOPLAM", totals.subtotal());
    set("@FISKDVTUTARI", totals.vat);
    set("@GENELTOPLAM", totals.grandTotal());
    set("@KUR_RAPOR", 1.0);
    set("@GENELTOPLAM_RAPOR", totals.grandTotal());
    set("@CARIADI", m_dm.Cari->field(QStringLiteral("ADI")).asString());
    set("@ADRES1", text(general, "ADRES1"));
    set("@ADRES2", text(general, "ADRES2"));
    set("@ULKE", text(general, "ULKE"));
    set("@SEHIR", text(general, "SEHIR"));
    set("@ILCE", text(general, "ILCE"));
    set("@POSTAKODU", text(general, "POSTAKODU"));
    set("@VERGINO", text(general, "VERGINO"));
    set("@VERGIDAIRESI", text(general, "VERGIDAIRESI"));
    set("@BASILDI", 0);
    set("@DOVIZLIHARCOUNT", 0);
    set("@OZELGRUP1", -1);
    set("@OZELGRUP2", deliveryTypeId);
    set("@OZELALAN1", QStringLiteral("B2B"));
    set("@OZELGRUP3", -1);
    set("@OZELGRUP4", -1);
    set("@OZELGRUP5", -1);
    set("@PLASIYERID", -1);
    set("@DOVIZID", 1);
    set("@SUBEID", 1);
    set("@YETKIKODID", -1);
    set("@ODURUMU", 0);
    for (const HeaderText& field : headerTexts) {
        Parameter& parameter = master.param(QString::fromLatin1(field.parameter));
        const int declared = declaredLength(parameter.type);
        parameter.setValue(parameter.asString().left(declared > 0 ? declared : field.length));
    }
    // Not assigned by the order, but the object keeps the last call's output: a header id left
    // in it would name an existing header on the next call.
    set("@RETURNID", QVariant());
    master.execProc();
    m_headerId = master.param(QStringLiteral("@RETURNID")).asInteger();
    if (m_headerId <= 0)
        throw std::runtime_error("Sipariş başlığı oluşturulamadı.");
}

void OrderSubmission::writeLines(const QList<OrderLine>& lines)
{
    Dataset& detail = *m_dm.SiparisDetail;
    Dataset& general = *m_dm.General;
    const QDate today = QDate::currentDate();
    int lineNumber = 0;
    for (const OrderLine& line : lines) {
        detail.close();
        auto set = [&](const char* name, const QVariant& value) {
            detail.param(QString::fromLatin1(name)).setValue(value);
        };
        const double amount = line.netPrice * line.quantity;

        general.close();
        general.setSql(QStringLiteral(
            "SELECT BIRIMID,KATSAYI FROM STK_BIRIM WHERE STK_BIRIM.STOKID=:STKID AND STK_BIRIM.SIRANO=0"));
        general.param(QStringLiteral("STKID")).setValue(line.productId);
        general.open();
        const int unitId = general.isEmpty() ? 0 : general.fieldAt(0).asInteger();
        const double factor = general.isEmpty() ? 0.0 : general.fieldAt(1).asFloat();

        set("@SIRANO", ++lineNumber);
        set("@SIPFISTIP", 20);
        set("@SIPFISID", m_headerId);
        set("@FISTAR", today);
        set("@KARTTIPI", QStringLiteral("S"));
        set("@KARTID", line.productId);
        set("@BARKODID", -1);
        set("@MIKTAR", line.quantity);
        set("@BIRIMID", unitId);
        set("@BIRIM1KATSAYI", factor);
        set("@BIRIM2KATSAYI", factor);
        set("@BIRIM3KATSAYI", factor);
        set("@FIYAT", line.netPrice);
        set("@DFIYAT", line.netPrice);
        set("@DOVIZID", 1);
        set("@KUR_YEREL", 1.0);
        set("@KUR_RAPOR", 1.0);
        set("@TUTAR", amount);
        set("@DTUTAR", amount);
        set("@KDVORANI", line.vatRate);
        set("@KDVMATRAHI", line.vatRate != 0 ? amount - (line.discount1 + line.discount2) : amount);
        set("@KDVTUTARI", line.vatRate != 0 ? line.vat : 0.0);
        set("@ISKONTO1", line.discountRate1);
        set("@ISKONTO2", line.discountRate2);
        set("@ISKONTO3", 0.0);
        set("@ISKONTO4", 0.0);
        set("@ISKONTO5", 0.0);
        set("@ISKONTO1TUTAR", line.discount1);
        set("@ISKONTO2TUTAR", line.discount2);
        set("@ISKONTO3TUTAR", 0.0);
        set("@ISKONTO4TUTAR", 0.0);
        set("@ISKONTO5TUTAR", 0.0);
        set("@FISISK1TUTAR", 0.0);
        set("@FISISK2TUTAR", 0.0);
        set("@OTPLANID", -1);
        set("@VADE_TARIHI", today);
        set("@DEPOID", 1);
        set("@TESLIM_ED_MIKTAR", 0.0);
        set("@TESLIMEDILDI", 0);
        set("@PLAN_TESLIM_TAR", today.addDays(1));
        set("@RESERVE", 0);
        set("@OZELGRUP1", -1);
        set("@OZELGRUP2", -1);
        set("@SUBEID", 1);
        set("@YETKIKODID", -1);
        set("@OWNER_STOK_ID", -1);
        set("@OWNER_TREE_ID", -1);
        // The line procedure rewrites the line that @RETURNID names; the id the previous call
        // left in the shared parameter would overwrite the line sent just before this one.
        set("@RETURNID", QVariant());
        detail.execProc();
    }
}

OrderSubmission::Outcome OrderSubmission::submit(std::optional<int> deliveryTypeId, const QString& note)
{
    m_orderNumber.clear();
    m_headerId = 0;
    if (m_dm.BasketGet->state() == Dataset::State::Edit)
        m_dm.BasketGet->post();

    const bool onServer = serverStepInstalled();
    // The server's step finds out itself whether anything is approved; the basket is read here
    // only for the line-by-line road, and to say which of the two messages applies.
    if (!onServer || !deliveryTypeId) {
        Basket::reopenApproved(m_dm);
        if (m_dm.BasketGet->isEmpty())
            return nothingToSend();
    }
    if (!deliveryTypeId) {
        m_messages.showMessage(noDeliveryType);
        Basket::reopen(m_dm);
        return Outcome::NoDeliveryType;
    }

    const int customerId = m_dm.Cari->field(QStringLiteral("ID")).asInteger();
    try {
        const Outcome outcome = onServer ? sendOnServer(customerId, *deliveryTypeId, note)
                                         : sendLineByLine(customerId, *deliveryTypeId, note);
        if (outcome != Outcome::Sent)
            return outcome;
    } catch (...) {
        m_orderNumber.clear();
        m_headerId = 0;
        // The original error is what the dealer must see; a failing reopen after it would only
        // hide it.
        try {
            Basket::reopen(m_dm);
        } catch (...) {
        }
        throw;
    }

    Basket::reopen(m_dm);
    m_messages.showMessage(QStringLiteral("Sipariş Tamamlandı"));
    if (m_basketChanged)
        m_basketChanged();
    return Outcome::Sent;
}

OrderSubmission::Outcome OrderSubmission::nothingToSend()
{
    m_messages.showMessage(nothingApproved);
    Basket::reopen(m_dm); // the dealer sees the whole basket again, not an empty grid
    return Outcome::NothingApproved;
}

bool OrderSubmission::serverStepInstalled()
{
    // The procedure's declaration comes from the server's catalogue once per session; a server
    // without it answers that there is no such procedure, and the order goes line by line.
    try {
        m_dm.SiparisGonder->paramCount();
        return true;
    } catch (const DatabaseError& error) {
        if (error.message().startsWith(QLatin1String("Could not find stored procedure")))
            return false;
        throw;
    }
}

OrderSubmission::Outcome OrderSubmission::sendOnServer(int customerId, int deliveryTypeId,
                                                       const QString& note)
{
    Dataset& send = *m_dm.SiparisGonder;
    send.close();
    const QDateTime now = QDateTime::currentDateTime();
    auto set = [&](const char* name, const QVariant& value) {
        send.param(QString::fromLatin1(name)).setValue(value);
    };
    set("@CARIID", customerId);
    set("@CARIGRUP", m_dm.Cari->field(QStringLiteral("OZELGRUP5")).asInteger());
    set("@OZELGRUP2", deliveryTypeId);
    set("@NOTLAR", note);
    set("@FISTAR", now.date());
    set("@FISSAAT", now.time());
    set("@CARIADI", m_dm.Cari->field(QStringLiteral("ADI")).asString());
    set("@BEKLEME", orderLockWaitMilliseconds);
    // Outputs only; values a previous call left would go back to the server.
    for (const char* output : {"@FISNO", "@RETURNID", "@SATIR"})
        set(output, QVariant());
    send.execProc();
    const int lines = send.param(QStringLiteral("@SATIR")).asInteger();
    if (lines < 0)
        throw std::runtime_error(anotherSubmission);
    if (lines == 0)
        return nothingToSend();
    m_orderNumber = send.param(QStringLiteral("@FISNO")).asString();
    m_headerId = send.param(QStringLiteral("@RETURNID")).asInteger();
    if (m_headerId <= 0)
        throw std::runtime_error("Sipariş başlığı oluşturulamadı.");
    return Outcome::Sent;
}

OrderSubmission::Outcome OrderSubmission::sendLineByLine(int customerId, int deliveryTypeId,
                                                         const QString& note)
{
    Connection& connection = *m_dm.ErpConnection;
    // The approved lines are read once, inside the transaction (another client of the same
    // customer may have sent them a moment ago), and that reading is the order: its totals, its
    // lines and the lines removed from the basket.
    connection.beginTransaction();
    try {
        // One submission per customer at a time, up to its commit: a second client of the same
        // customer waits here, before it reads the basket or the last order number. A lock on a
        // name holds no range of the ERP's order table, whose own order entry goes on.
        if (!connection.lockUntilTransactionEnds(QStringLiteral("B2B-SIPARIS-%1").arg(customerId),
                                                 orderLockWaitMilliseconds))
            throw std::runtime_error(anotherSubmission);
        Basket::reopenApprovedForOrder(m_dm);
        if (m_dm.BasketGet->isEmpty()) {
            connection.rollbackTransaction();
            return nothingToSend();
        }
        const QList<OrderLine> lines = readLines(*m_dm.BasketGet);
        Basket::recalculate(m_dm); // over the lines just read; ends on the full basket
        m_orderNumber = allocateOrderNumber(customerId);
        writeHeader(customerId, deliveryTypeId, totals(lines));

        // The note goes to the header this submission created, found by its id.
        Dataset& note_ = *m_dm.siparisonay;
        note_.close();
        note_.setSql(QStringLiteral("UPDATE SIPARIS SET ODURUMU=0,NOTLAR=:P WHERE ID=:ID"));
        note_.param(QStringLiteral("P")).setValue(note);
        note_.param(QStringLiteral("ID")).setValue(m_headerId);
        note_.execSql();

        writeLines(lines);
        for (const OrderLine& line : lines)
            Basket::removeLine(m_dm, line.basketLineId);
        connection.commitTransaction();
    } catch (...) {
        try {
            if (connection.inTransaction())
                connection.rollbackTransaction();
        } catch (...) {
        }
        throw;
    }
    return Outcome::Sent;
}
