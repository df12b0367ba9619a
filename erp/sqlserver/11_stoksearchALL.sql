-- Several words: a product is found when every non-empty word matches it the way stoksearch
-- matches its one text (start of code, OEM numbers or manufacturer's code, or inside the name).
-- All words empty finds nothing. At most 1000 products.
-- An ERP that has dbo.stoksearchALL already keeps its own, unless the administrator names it in
-- B2B_REPLACE (see README.md).
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO
IF OBJECT_ID(N'dbo.stoksearchALL') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',stoksearchALL,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.stoksearchALL zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER PROCEDURE dbo.stoksearchALL
    @carigrupid INT,
    @SFIELD1 NVARCHAR(200),
    @SFIELD2 NVARCHAR(200),
    @SFIELD3 NVARCHAR(200),
    @SFIELD4 NVARCHAR(200),
    @SFIELD5 NVARCHAR(200),
    @SFIELD6 NVARCHAR(200),
    @SFIELD7 NVARCHAR(200),
    @SFIELD8 NVARCHAR(200),
    @SFIELD9 NVARCHAR(200),
    @SFIELD10 NVARCHAR(200),
    @CARIGRUP INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    IF @CARIGRUP IS NULL
        SET @CARIGRUP = (SELECT OZELGRUP1 FROM dbo.CARI WHERE ID = @carigrupid);
    -- The words are upper-cased the Turkish way (i to İ) and compared under the database's own
    -- collation: a fixed collation here would clash (Msg 468) with columns of any other one.
    DECLARE @KELIME TABLE (W NVARCHAR(200) COLLATE DATABASE_DEFAULT);
    INSERT INTO @KELIME (W)
    SELECT DISTINCT UPPER(LTRIM(RTRIM(V)) COLLATE Turkish_CI_AS) COLLATE DATABASE_DEFAULT
    FROM (VALUES (@SFIELD1), (@SFIELD2), (@SFIELD3), (@SFIELD4), (@SFIELD5),
                 (@SFIELD6), (@SFIELD7), (@SFIELD8), (@SFIELD9), (@SFIELD10)) AS GIRILEN (V)
    WHERE LTRIM(RTRIM(V)) <> N'';
    WITH ARAMA (ID) AS (
        SELECT TOP (1000) S.ID FROM dbo.STOK S
        WHERE EXISTS (SELECT 1 FROM @KELIME)
          AND NOT EXISTS (
              SELECT 1 FROM @KELIME K
              WHERE CASE WHEN CHARINDEX(K.W, ISNULL(S.ADI, N'') COLLATE DATABASE_DEFAULT) > 0
                           OR LEFT(ISNULL(S.KOD, N''), LEN(K.W)) COLLATE DATABASE_DEFAULT = K.W
                           OR LEFT(ISNULL(S.OZELALAN1, N''), LEN(K.W)) COLLATE DATABASE_DEFAULT = K.W
                           OR LEFT(ISNULL(S.OZELALAN6, N''), LEN(K.W)) COLLATE DATABASE_DEFAULT = K.W
                           OR LEFT(ISNULL(S.OZELALAN2, N''), LEN(K.W)) COLLATE DATABASE_DEFAULT = K.W
                         THEN 1 ELSE 0 END = 0))
    SELECT R.* FROM dbo.B2B_ARAMA_SONUCU(@CARIGRUP) R
    WHERE R.ID IN (SELECT ID FROM ARAMA)
    ORDER BY R.KOD, R.ID;
END;
GO
SET NOEXEC OFF;
GO
