-- Criteria search. Each parameter may carry one prefixed criterion, in any position:
-- "Marka:" brand name, "Grup:" vehicle model, "Oem1:" first OEM number, "Oem2:" second OEM
-- number, "Oem3:" manufacturer's code, "Kod:" product code, "Ad:" part of the name. Values are
-- trimmed and upper-cased; codes match from their start, the name anywhere, brand and model
-- exactly. A product must meet every criterion given; no criterion finds nothing. At most 1000.
-- An ERP that has dbo.stoksearchCATEGORY already keeps its own, unless the administrator names it in
-- B2B_REPLACE (see README.md).
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO
IF OBJECT_ID(N'dbo.stoksearchCATEGORY') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',stoksearchCATEGORY,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.stoksearchCATEGORY zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER PROCEDURE dbo.stoksearchCATEGORY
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
    @CARIGRUP INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    IF @CARIGRUP IS NULL
        SET @CARIGRUP = (SELECT OZELGRUP1 FROM dbo.CARI WHERE ID = @carigrupid);
    DECLARE @KRITER TABLE (V VARCHAR(200));
    INSERT INTO @KRITER (V)
    VALUES (@SFIELD1), (@SFIELD2), (@SFIELD3), (@SFIELD4), (@SFIELD5), (@SFIELD6), (@SFIELD7), (@SFIELD8),
           (@SFIELD9);
    -- Brand and model as texts, the codes and the name as LIKE patterns of themselves; all varchar,
    -- as STOK's and GRUP's texts are, so that no column is converted to be compared. The prefixes
    -- are compared as written, case and all.
    DECLARE @MARKA VARCHAR(200), @MODEL VARCHAR(200), @OEM1 VARCHAR(800), @OEM2 VARCHAR(800),
            @OEM3 VARCHAR(800), @KOD VARCHAR(800), @AD VARCHAR(800);
    SELECT @MARKA = (SELECT TOP (1) NULLIF(UPPER(LTRIM(RTRIM(SUBSTRING(V, 7, 200))) COLLATE Turkish_CI_AS), '')
                     FROM @KRITER WHERE LEFT(V, 6) COLLATE Latin1_General_BIN = 'Marka:'),
           @MODEL = (SELECT TOP (1) NULLIF(UPPER(LTRIM(RTRIM(SUBSTRING(V, 6, 200))) COLLATE Turkish_CI_AS), '')
                     FROM @KRITER WHERE LEFT(V, 5) COLLATE Latin1_General_BIN = 'Grup:'),
           @OEM1 = (SELECT TOP (1) dbo.B2B_ARAMA_DESENI(NULLIF(UPPER(LTRIM(RTRIM(SUBSTRING(V, 6, 200))) COLLATE Turkish_CI_AS), ''))
                    FROM @KRITER WHERE LEFT(V, 5) COLLATE Latin1_General_BIN = 'Oem1:'),
           @OEM2 = (SELECT TOP (1) dbo.B2B_ARAMA_DESENI(NULLIF(UPPER(LTRIM(RTRIM(SUBSTRING(V, 6, 200))) COLLATE Turkish_CI_AS), ''))
                    FROM @KRITER WHERE LEFT(V, 5) COLLATE Latin1_General_BIN = 'Oem2:'),
           @OEM3 = (SELECT TOP (1) dbo.B2B_ARAMA_DESENI(NULLIF(UPPER(LTRIM(RTRIM(SUBSTRING(V, 6, 200))) COLLATE Turkish_CI_AS), ''))
                    FROM @KRITER WHERE LEFT(V, 5) COLLATE Latin1_General_BIN = 'Oem3:'),
           @KOD = (SELECT TOP (1) dbo.B2B_ARAMA_DESENI(NULLIF(UPPER(LTRIM(RTRIM(SUBSTRING(V, 5, 200))) COLLATE Turkish_CI_AS), ''))
                   FROM @KRITER WHERE LEFT(V, 4) COLLATE Latin1_General_BIN = 'Kod:'),
           @AD = (SELECT TOP (1) dbo.B2B_ARAMA_DESENI(NULLIF(UPPER(LTRIM(RTRIM(SUBSTRING(V, 4, 200))) COLLATE Turkish_CI_AS), ''))
                  FROM @KRITER WHERE LEFT(V, 3) COLLATE Latin1_General_BIN = 'Ad:');
    -- Compiled for the criteria given (RECOMPILE), so that a code's prefix seeks in an index of its
    -- column and the criteria not given cost nothing. A name criterion alone matches anywhere in
    -- the name and is a scan of STOK.
    WITH ARAMA (ID) AS (
        SELECT TOP (1000) S.ID FROM dbo.STOK S
        WHERE COALESCE(@MARKA, @MODEL, @OEM1, @OEM2, @OEM3, @KOD, @AD) IS NOT NULL
          AND (@MARKA IS NULL OR S.OZELGRUP4 IN (SELECT ID FROM dbo.GRUP WHERE TIP = 102 AND IZAH = @MARKA))
          AND (@MODEL IS NULL OR S.OZELGRUP2 IN (SELECT ID FROM dbo.GRUP WHERE TIP = 100 AND IZAH = @MODEL))
          AND (@OEM1 IS NULL OR S.OZELALAN1 LIKE @OEM1 + '%')
          AND (@OEM2 IS NULL OR S.OZELALAN6 LIKE @OEM2 + '%')
          AND (@OEM3 IS NULL OR S.OZELALAN2 LIKE @OEM3 + '%')
          AND (@KOD IS NULL OR S.KOD LIKE @KOD + '%')
          AND (@AD IS NULL OR S.ADI LIKE '%' + @AD + '%'))
    SELECT R.* FROM dbo.B2B_ARAMA_SONUCU(@CARIGRUP) R
    WHERE R.ID IN (SELECT ID FROM ARAMA)
    ORDER BY R.KOD, R.ID
    OPTION (RECOMPILE);
END;
GO
SET NOEXEC OFF;
GO
