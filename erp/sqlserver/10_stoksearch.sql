-- One search text, matched (upper-cased the Turkish way) as the start of the product code, of an
-- OEM number or of the manufacturer's code, or anywhere in the name. At most 1000 products.
-- @carigrupid is the customer id; prices carry the discounts of the customer group @CARIGRUP when it
-- is given, otherwise of the customer's own group (OZELGRUP1).
-- An ERP that has dbo.stoksearch already keeps its own, unless the administrator names it in
-- B2B_REPLACE (see README.md).
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO
IF OBJECT_ID(N'dbo.stoksearch') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',stoksearch,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.stoksearch zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER PROCEDURE dbo.stoksearch
    @carigrupid INT,
    @SFIELD VARCHAR(200),
    @CARIGRUP INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    IF @CARIGRUP IS NULL
        SET @CARIGRUP = (SELECT OZELGRUP1 FROM dbo.CARI WHERE ID = @carigrupid);
    -- The text is varchar, as STOK's texts are, so that no column is converted to be compared;
    -- LIKE on a prefix can seek in an index of the code columns. The name is matched anywhere,
    -- and that term, OR-ed with the others, makes the search a scan of STOK whatever the indexes.
    DECLARE @DESEN VARCHAR(800);
    SET @DESEN = dbo.B2B_ARAMA_DESENI(UPPER(LTRIM(RTRIM(ISNULL(@SFIELD, ''))) COLLATE Turkish_CI_AS));
    WITH ARAMA (ID) AS (
        SELECT TOP (1000) S.ID FROM dbo.STOK S
        WHERE @DESEN <> ''
          AND (S.ADI LIKE '%' + @DESEN + '%'
               OR S.KOD LIKE @DESEN + '%'
               OR S.OZELALAN1 LIKE @DESEN + '%'
               OR S.OZELALAN6 LIKE @DESEN + '%'
               OR S.OZELALAN2 LIKE @DESEN + '%'))
    SELECT R.* FROM dbo.B2B_ARAMA_SONUCU(@CARIGRUP) R
    WHERE R.ID IN (SELECT ID FROM ARAMA)
    ORDER BY R.KOD, R.ID;
END;
GO
SET NOEXEC OFF;
GO
