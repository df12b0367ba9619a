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
    @SFIELD1 VARCHAR(200),
    @SFIELD2 VARCHAR(200),
    @SFIELD3 VARCHAR(200),
    @SFIELD4 VARCHAR(200),
    @SFIELD5 VARCHAR(200),
    @SFIELD6 VARCHAR(200),
    @SFIELD7 VARCHAR(200),
    @SFIELD8 VARCHAR(200),
    @SFIELD9 VARCHAR(200),
    @SFIELD10 VARCHAR(200),
    @CARIGRUP INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    IF @CARIGRUP IS NULL
        SET @CARIGRUP = (SELECT OZELGRUP1 FROM dbo.CARI WHERE ID = @carigrupid);
    -- Each word upper-cased the Turkish way (i to İ), as a LIKE pattern of itself; an empty word
    -- is no condition. The words are variables, not rows of a table: a variable takes the
    -- collation of the column it is compared with, a table's column keeps its own and would clash
    -- (Msg 468) with STOK's texts in another collation than the database's, or convert them.
    -- Every word may match inside the name, so the search is a scan of STOK (see stoksearch).
    DECLARE @K1 VARCHAR(800), @K2 VARCHAR(800), @K3 VARCHAR(800), @K4 VARCHAR(800), @K5 VARCHAR(800),
            @K6 VARCHAR(800), @K7 VARCHAR(800), @K8 VARCHAR(800), @K9 VARCHAR(800), @K10 VARCHAR(800);
    SET @K1 = NULLIF(dbo.B2B_ARAMA_DESENI(UPPER(LTRIM(RTRIM(@SFIELD1)) COLLATE Turkish_CI_AS)), '');
    SET @K2 = NULLIF(dbo.B2B_ARAMA_DESENI(UPPER(LTRIM(RTRIM(@SFIELD2)) COLLATE Turkish_CI_AS)), '');
    SET @K3 = NULLIF(dbo.B2B_ARAMA_DESENI(UPPER(LTRIM(RTRIM(@SFIELD3)) COLLATE Turkish_CI_AS)), '');
    SET @K4 = NULLIF(dbo.B2B_ARAMA_DESENI(UPPER(LTRIM(RTRIM(@SFIELD4)) COLLATE Turkish_CI_AS)), '');
    SET @K5 = NULLIF(dbo.B2B_ARAMA_DESENI(UPPER(LTRIM(RTRIM(@SFIELD5)) COLLATE Turkish_CI_AS)), '');
    SET @K6 = NULLIF(dbo.B2B_ARAMA_DESENI(UPPER(LTRIM(RTRIM(@SFIELD6)) COLLATE Turkish_CI_AS)), '');
    SET @K7 = NULLIF(dbo.B2B_ARAMA_DESENI(UPPER(LTRIM(RTRIM(@SFIELD7)) COLLATE Turkish_CI_AS)), '');
    SET @K8 = NULLIF(dbo.B2B_ARAMA_DESENI(UPPER(LTRIM(RTRIM(@SFIELD8)) COLLATE Turkish_CI_AS)), '');
    SET @K9 = NULLIF(dbo.B2B_ARAMA_DESENI(UPPER(LTRIM(RTRIM(@SFIELD9)) COLLATE Turkish_CI_AS)), '');
    SET @K10 = NULLIF(dbo.B2B_ARAMA_DESENI(UPPER(LTRIM(RTRIM(@SFIELD10)) COLLATE Turkish_CI_AS)), '');
    WITH ARAMA (ID) AS (
        SELECT TOP (1000) S.ID FROM dbo.STOK S
        WHERE COALESCE(@K1, @K2, @K3, @K4, @K5, @K6, @K7, @K8, @K9, @K10) IS NOT NULL
          AND (@K1 IS NULL OR S.ADI LIKE '%' + @K1 + '%' OR S.KOD LIKE @K1 + '%'
               OR S.OZELALAN1 LIKE @K1 + '%' OR S.OZELALAN6 LIKE @K1 + '%' OR S.OZELALAN2 LIKE @K1 + '%')
          AND (@K2 IS NULL OR S.ADI LIKE '%' + @K2 + '%' OR S.KOD LIKE @K2 + '%'
               OR S.OZELALAN1 LIKE @K2 + '%' OR S.OZELALAN6 LIKE @K2 + '%' OR S.OZELALAN2 LIKE @K2 + '%')
          AND (@K3 IS NULL OR S.ADI LIKE '%' + @K3 + '%' OR S.KOD LIKE @K3 + '%'
               OR S.OZELALAN1 LIKE @K3 + '%' OR S.OZELALAN6 LIKE @K3 + '%' OR S.OZELALAN2 LIKE @K3 + '%')
          AND (@K4 IS NULL OR S.ADI LIKE '%' + @K4 + '%' OR S.KOD LIKE @K4 + '%'
               OR S.OZELALAN1 LIKE @K4 + '%' OR S.OZELALAN6 LIKE @K4 + '%' OR S.OZELALAN2 LIKE @K4 + '%')
          AND (@K5 IS NULL OR S.ADI LIKE '%' + @K5 + '%' OR S.KOD LIKE @K5 + '%'
               OR S.OZELALAN1 LIKE @K5 + '%' OR S.OZELALAN6 LIKE @K5 + '%' OR S.OZELALAN2 LIKE @K5 + '%')
          AND (@K6 IS NULL OR S.ADI LIKE '%' + @K6 + '%' OR S.KOD LIKE @K6 + '%'
               OR S.OZELALAN1 LIKE @K6 + '%' OR S.OZELALAN6 LIKE @K6 + '%' OR S.OZELALAN2 LIKE @K6 + '%')
          AND (@K7 IS NULL OR S.ADI LIKE '%' + @K7 + '%' OR S.KOD LIKE @K7 + '%'
               OR S.OZELALAN1 LIKE @K7 + '%' OR S.OZELALAN6 LIKE @K7 + '%' OR S.OZELALAN2 LIKE @K7 + '%')
          AND (@K8 IS NULL OR S.ADI LIKE '%' + @K8 + '%' OR S.KOD LIKE @K8 + '%'
               OR S.OZELALAN1 LIKE @K8 + '%' OR S.OZELALAN6 LIKE @K8 + '%' OR S.OZELALAN2 LIKE @K8 + '%')
          AND (@K9 IS NULL OR S.ADI LIKE '%' + @K9 + '%' OR S.KOD LIKE @K9 + '%'
               OR S.OZELALAN1 LIKE @K9 + '%' OR S.OZELALAN6 LIKE @K9 + '%' OR S.OZELALAN2 LIKE @K9 + '%')
          AND (@K10 IS NULL OR S.ADI LIKE '%' + @K10 + '%' OR S.KOD LIKE @K10 + '%'
               OR S.OZELALAN1 LIKE @K10 + '%' OR S.OZELALAN6 LIKE @K10 + '%' OR S.OZELALAN2 LIKE @K10 + '%'))
    SELECT R.* FROM dbo.B2B_ARAMA_SONUCU(@CARIGRUP) R
    WHERE R.ID IN (SELECT ID FROM ARAMA)
    ORDER BY R.KOD, R.ID;
END;
GO
SET NOEXEC OFF;
GO
