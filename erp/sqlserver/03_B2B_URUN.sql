-- What the search procedures share: the pattern of a search text, the product view and the
-- result row.
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO

-- A search text as a LIKE pattern that matches the text as it is: the LIKE wildcards [, % and _
-- that it holds are bracketed. The search procedures compare by LIKE, so that a prefix of a code
-- can seek in an index of its column (a LEFT() of the column cannot), and find what a comparison
-- of the text itself would.
-- An ERP that has dbo.B2B_ARAMA_DESENI already keeps its own, unless the administrator names it
-- in B2B_REPLACE (see README.md).
IF OBJECT_ID(N'dbo.B2B_ARAMA_DESENI') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',B2B_ARAMA_DESENI,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.B2B_ARAMA_DESENI zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER FUNCTION dbo.B2B_ARAMA_DESENI (@METIN VARCHAR(200))
RETURNS VARCHAR(800)
AS
BEGIN
    RETURN REPLACE(REPLACE(REPLACE(@METIN, '[', '[[]'), '%', '[%]'), '_', '[_]');
END;
GO
SET NOEXEC OFF;
GO
-- One row per product with everything the search procedures return except the customer's
-- discounts. Prices: FIYATI is the default sales list price (stored without VAT) plus VAT in its
-- own currency; DOVIZLITL the same in TL at the latest rate of that currency. Stock word from the
-- total stock level: more than 5 "VAR", 1 to 5 "SINIRLI", none but ordered from a supplier
-- "TEDARİK", otherwise "YOK".
-- An ERP that has dbo.VW_B2B_URUN already keeps its own, unless the administrator names it in
-- B2B_REPLACE (see README.md).
IF OBJECT_ID(N'dbo.VW_B2B_URUN') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',VW_B2B_URUN,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.VW_B2B_URUN zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER VIEW dbo.VW_B2B_URUN
AS
SELECT S.ID,
       S.KOD,
       S.ADI,
       S.OZELALAN1,
       S.OZELALAN6,
       CASE
           WHEN A.MEVCUT > 5 THEN N'VAR'
           WHEN A.MEVCUT > 0 THEN N'SINIRLI'
           WHEN A.BEKLEYEN > 0 THEN N'TEDARİK'
           ELSE N'YOK'
       END AS MIKTAR,
       M.IZAH AS MARKA,
       (SELECT TOP (1) G.IZAH FROM dbo.STK_BIRIM SB JOIN dbo.GRUP G ON G.ID = SB.BIRIMID
        WHERE SB.STOKID = S.ID AND SB.SIRANO = 0) AS BIRIM,
       F.FIYAT * (1 + ISNULL(K.ORAN, 0) / 100.0) AS FIYATI,
       D.SEMBOL,
       D.ID AS DOVIZID,
       F.FIYAT * CASE WHEN F.DOVIZID = 1 THEN 1
                      ELSE (SELECT TOP (1) R.KURVALUE FROM dbo.KURGIRIS R WHERE R.DOVIZID = F.DOVIZID
                            ORDER BY R.TARIH DESC) END
               * (1 + ISNULL(K.ORAN, 0) / 100.0) AS DOVIZLITL,
       K.ORAN,
       (SELECT TOP (1) P.PROGRAM_ADI FROM dbo.USER_PROGRAM P WHERE P.RECORDID = S.ID AND P.PARAMETRE = 1
        ORDER BY P.ID) AS PROGRAM_ADI,
       CASE WHEN EXISTS (SELECT 1 FROM dbo.USER_PROGRAM P WHERE P.RECORDID = S.ID AND P.PARAMETRE = 1)
            THEN N'RESİM VAR' ELSE N'RESİM YOK' END AS RESIMDURUM,
       CASE WHEN EXISTS (SELECT 1 FROM dbo.STK_FIYAT KF JOIN dbo.GRUP KG ON KG.ID = KF.ADIID
                         WHERE KF.STOKID = S.ID AND KF.DEFFIYAT = 1 AND KF.KDVDAHIL = 0
                           AND KG.TIP = 11 AND KG.IZAH = N'KAMPANYA FİYATI')
            THEN N'KAMPANYALI' END AS KAMPANYADURUMU,
       S.OZELGRUP1 AS ISKONTOGRUPID
FROM dbo.STOK S
LEFT JOIN dbo.STK_FIYAT F ON F.STOKID = S.ID AND F.TIP = 'S' AND F.DEFFIYAT = 1 AND F.KDVDAHIL = 0
LEFT JOIN dbo.DOVIZ D ON D.ID = F.DOVIZID
LEFT JOIN dbo.KDV K ON K.ID = S.KDVID
LEFT JOIN dbo.GRUP M ON M.ID = S.OZELGRUP4
LEFT JOIN dbo.STK_AYLIK A ON A.KARTID = S.ID AND A.DEPOID = -2 AND A.AY = 0 AND A.YIL = 0;
GO
SET NOEXEC OFF;
GO
-- The search result row of every product, priced for a customer group: the one column set of
-- stoksearch, stoksearchALL, stoksearchCATEGORY and reklamsearch. Inline, so that a search's
-- filter on ID reaches the tables.
-- An ERP that has dbo.B2B_ARAMA_SONUCU already keeps its own, unless the administrator names it in
-- B2B_REPLACE (see README.md).
IF OBJECT_ID(N'dbo.B2B_ARAMA_SONUCU') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',B2B_ARAMA_SONUCU,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.B2B_ARAMA_SONUCU zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER FUNCTION dbo.B2B_ARAMA_SONUCU (@CARIGRUP INT)
RETURNS TABLE
AS
RETURN
SELECT U.ID,
       U.KOD,
       U.ADI,
       U.OZELALAN1,
       U.OZELALAN6,
       U.MIKTAR,
       U.MARKA,
       U.BIRIM,
       ISNULL(I.ISKONTO1, 0) AS ISKONTO,
       ISNULL(I.ISKONTO2, 0) AS ISKONTO2,
       dbo.GET_ISKONTOLU_FIYAT(U.DOVIZLITL, I.ISKONTO1, I.ISKONTO2, I.ISKONTO3, I.ISKONTO4, I.ISKONTO5) AS ISKONTOLUSU,
       U.FIYATI,
       U.SEMBOL,
       U.DOVIZID,
       U.DOVIZLITL,
       U.ORAN,
       U.PROGRAM_ADI,
       U.RESIMDURUM,
       U.KAMPANYADURUMU
FROM dbo.VW_B2B_URUN U
LEFT JOIN dbo.ISKMATRIS_GRUP I ON I.CARIGRUPID = @CARIGRUP AND I.STOKGRUPID = U.ISKONTOGRUPID;
GO
SET NOEXEC OFF;
GO
