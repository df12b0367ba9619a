-- Shared tail of the product searches: the result row for the products of ARAMA(ID), priced
-- for the customer group in @CARIGRUP. Included by the search procedures after their ARAMA.
SELECT U.ID,
       U.KOD,
       U.ADI,
       U.OZELALAN1,
       U.OZELALAN6,
       U.MIKTAR,
       U.MARKA,
       U.BIRIM,
       COALESCE(I.ISKONTO1, 0) AS ISKONTO,
       COALESCE(I.ISKONTO2, 0) AS ISKONTO2,
       GET_ISKONTOLU_FIYAT(U.DOVIZLITL, I.ISKONTO1, I.ISKONTO2, I.ISKONTO3, I.ISKONTO4, I.ISKONTO5) AS ISKONTOLUSU,
       U.FIYATI,
       U.SEMBOL,
       U.DOVIZID,
       U.DOVIZLITL,
       U.ORAN,
       U.PROGRAM_ADI,
       U.RESIMDURUM,
       U.KAMPANYADURUMU
FROM ARAMA A
JOIN VW_B2B_URUN U ON U.ID = A.ID
LEFT JOIN ISKMATRIS_GRUP I ON I.CARIGRUPID = @CARIGRUP AND I.STOKGRUPID = U.ISKONTOGRUPID
ORDER BY U.KOD, U.ID;
