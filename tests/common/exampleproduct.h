#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// The product of the basket's worked example, added to a stand-in beside the generated ones:
// list price 100 TL plus 18 % VAT, so that searches show 118 TL as its net price (its discount
// group has no matrix row), and a basket discount matrix row of 10 % and 5 % for the customer
// group given (the customer's OZELGRUP5) and the product's group OZELGRUP8. Two of them in a
// basket give KDVSIZFIYAT 100, STOKTOPLAM 200, ISK1TOPLAM 20, ISK2TOPLAM 9, KDVTOPLAM 36.
namespace ExampleProduct {

constexpr int Id = 990001;
constexpr int VatId = 18;
constexpr int BasketGroup = 990008;   // STOK.OZELGRUP8
constexpr int DiscountGroup = 990001; // STOK.OZELGRUP1, without matrix rows
inline const QString Code = QStringLiteral("TST-118");
inline const QString Name = QStringLiteral("DENEME FREN BALATASI ÖN");

// exec runs one statement on the stand-in with positional values.
using Exec = std::function<void(const QString& sql, const QVariantList& values)>;

inline void add(const Exec& exec, int customerGroup, int id = Id, const QString& code = Code,
                const QString& name = Name)
{
    exec(QStringLiteral("INSERT OR IGNORE INTO KDV (ID, ORAN, IZAH) VALUES (?, 18, '%18')"), {VatId});
    exec(QStringLiteral("INSERT INTO STOK (ID, KOD, ADI, OZELALAN1, OZELGRUP1, OZELGRUP4, OZELGRUP8, KDVID) "
                        "VALUES (?, ?, ?, '4F0698151', ?, (SELECT MIN(ID) FROM GRUP WHERE TIP = 102), ?, ?)"),
         {id, code, name, DiscountGroup, BasketGroup, VatId});
    exec(QStringLiteral("INSERT INTO STK_FIYAT (STOKID, TIP, DEFFIYAT, KDVDAHIL, FIYAT, DOVIZID) "
                        "VALUES (?, 'S', 1, 0, 100, 1)"),
         {id});
    exec(QStringLiteral("INSERT INTO STK_BIRIM (STOKID, SIRANO, BIRIMID, KATSAYI) "
                        "VALUES (?, 0, (SELECT MIN(ID) FROM GRUP WHERE TIP = 12), 1)"),
         {id});
    exec(QStringLiteral("INSERT INTO STK_AYLIK (KARTID, DEPOID, AY, YIL, GIREN, CIKAN, MEVCUT, BEKLEYEN) "
                        "VALUES (?, -2, 0, 0, 40, 10, 30, 0)"),
         {id});
    exec(QStringLiteral("DELETE FROM ISKMATRIS_GRUP WHERE CARIGRUPID = ? AND STOKGRUPID = ?"),
         {customerGroup, BasketGroup});
    exec(QStringLiteral(
             "INSERT INTO ISKMATRIS_GRUP (CARIGRUPID, STOKGRUPID, ISKONTO1, ISKONTO2, ISKONTO3, ISKONTO4, "
             "ISKONTO5) VALUES (?, ?, 10, 5, 0, 0, 0)"),
         {customerGroup, BasketGroup});
}

// Exec over a session whose exec takes named parameters: each '?' becomes :P0, :P1, ...
template <class Session> Exec namedExec(Session& session)
{
    return [&session](const QString& sql, const QVariantList& values) {
        QString named;
        QVariantMap map;
        int n = 0;
        for (const QChar c : sql) {
            if (c == u'?') {
                named += QStringLiteral(":P%1").arg(n);
                map.insert(QStringLiteral("P%1").arg(n), values.value(n));
                ++n;
            } else {
                named += c;
            }
        }
        session.exec(named, map);
    };
}

} // namespace ExampleProduct
