/*
 * Supplies the basket SELECT as separate lines without trailing spaces, to be joined with
 * whitespace; it works out each line's net price, discounts and VAT in SQL, and
 * OrderSubmission::readLines picks them up by their aliases.
 */
#include "basketstatement.h"

namespace BasketStatement {

// Rates are divided by 100.0: the ERP keeps KDV.ORAN as a whole number, and a whole number
// divided by 100 is 0 on SQL Server.
QStringList lines()
{
    // With FIYAT 120, ORAN 20, MIKTAR 2 and discounts 10 and 5, KDVSIZFIYAT is 100, STOKTOPLAM
    // 200, ISK1TOPLAM 20, ISK2TOPLAM 9 (5% of the 90 left after the first discount, twice) and
    // KDVTOPLAM 40. A group without a matrix row gets 0 for both rates through COALESCE. No column
    // of F is selected, so DISTINCT folds the repeats that several matching STK_FIYAT rows would
    // cause.
    return {
        QStringLiteral("SELECT DISTINCT"),
        QStringLiteral(" KRT_BASKET.ID,"),
        QStringLiteral("KRT_BASKET.STOKID,"),
        QStringLiteral("KRT_BASKET.CARIID,"),
        QStringLiteral("KRT_BASKET.MIKTAR,"),
        QStringLiteral("KRT_BASKET.FIYAT,"),
        QStringLiteral("(KRT_BASKET.FIYAT/(1+(KDV.ORAN/100.0))) AS KDVSIZFIYAT,"),
        QStringLiteral("KRT_BASKET.TARIH,"),
        QStringLiteral("KRT_BASKET.SAAT,"),
        QStringLiteral("KRT_BASKET.BEKLET,"),
        QStringLiteral("KRT_BASKET.ONAY,"),
        QStringLiteral("KRT_BASKET.TUTAR,"),
        QStringLiteral("KDV.ORAN,"),
        QStringLiteral("STOK.KOD AS KODU,STOK.ADI AS STOKADI,"),
        QStringLiteral("KRT_BASKET.FIYAT/(1+(KDV.ORAN/100.0))*KRT_BASKET.MIKTAR AS STOKTOPLAM,"),
        QStringLiteral("COALESCE(I.ISKONTO1,0) AS ISKONTO1,"),
        QStringLiteral("COALESCE(I.ISKONTO2,0) AS ISKONTO2,"),
        QStringLiteral(
            "(((KRT_BASKET.FIYAT/(1+(KDV.ORAN/100.0)))*COALESCE(I.ISKONTO1,0)/100.0))*KRT_BASKET.MIKTAR AS "
            "ISK1TOPLAM,"),
        QStringLiteral(
            "((KRT_BASKET.FIYAT/(1+(KDV.ORAN/100.0)))-(((KRT_BASKET.FIYAT/(1+(KDV.ORAN/100.0)))*COALESCE(I."
            "ISKONTO1,0)/100.0)))*(COALESCE(I.ISKONTO2,0)/100.0)*KRT_BASKET.MIKTAR AS ISK2TOPLAM,"),
        QStringLiteral(
            "(KRT_BASKET.FIYAT-(KRT_BASKET.FIYAT/(1+(KDV.ORAN/100.0))))*KRT_BASKET.MIKTAR AS KDVTOPLAM"),
        QStringLiteral("FROM KRT_BASKET"),
        QStringLiteral("LEFT JOIN STOK on STOK.ID=KRT_BASKET.STOKID"),
        QStringLiteral("LEFT JOIN STK_FIYAT F ON F.STOKID=STOK.ID AND F.KDVDAHIL=1 AND F.DEFFIYAT=1"),
        QStringLiteral("LEFT JOIN ISKMATRIS_GRUP I ON I.STOKGRUPID=STOK.OZELGRUP8 AND I.CARIGRUPID=:CGI"),
        QStringLiteral("LEFT JOIN KDV ON KDV.ID=STOK.KDVID"),
        QStringLiteral("WHERE KRT_BASKET.CARIID=:CID"),
    };
}

} // namespace BasketStatement
