-- The key of every product's code and OEM numbers for the quick order: without spaces, dots and
-- dashes, upper case by the Turkish rule (i -> İ, ı -> I) for the ASCII and Turkish letters,
-- whatever the database's collation. KAYNAK 1 is the product code, 2 the first, 3 the second OEM
-- number. The text is made Unicode before it takes the binary collation: COLLATE on a varchar
-- changes its code page, and varchar text of code page 1254 taken to Latin1_General_BIN2 (1252)
-- loses ş, ğ, ı, İ, Ş and Ğ to s, g, i, I, S and G, so that codes holding them were never found.
-- From nvarchar no code page is involved, whatever the column's collation.
--
-- A plain view: it binds nothing of the ERP's STOK and asks nothing of the programs that write it,
-- but a look-up computes the keys of every product. A distributor with a large catalogue can put
-- optional/04_KRT_STOK_ANAHTAR_INDEXED.sql in its place (see README.md) after weighing what
-- indexed views ask of the ERP. An ERP that has dbo.KRT_STOK_ANAHTAR already keeps its own, unless
-- the administrator names it in B2B_REPLACE. Where the indexed keys stand (their view
-- KRT_STOK_ANAHTAR_KOD exists), B2B_REPLACE=* keeps them, since they were chosen on purpose:
-- the optional script brings them up to date. Naming KRT_STOK_ANAHTAR in B2B_REPLACE puts this
-- plain view in their place and drops the three schema-bound views with it.
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO

IF OBJECT_ID(N'dbo.KRT_STOK_ANAHTAR') IS NOT NULL
   AND CHARINDEX(N',KRT_STOK_ANAHTAR,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
   AND (N'$(B2B_REPLACE)' <> N'*' OR OBJECT_ID(N'dbo.KRT_STOK_ANAHTAR_KOD') IS NOT NULL)
BEGIN
    IF OBJECT_ID(N'dbo.KRT_STOK_ANAHTAR_KOD') IS NOT NULL
        PRINT N'dbo.KRT_STOK_ANAHTAR dizinli görünümlerle kurulu; değiştirilmedi '
              + N'(optional/04_KRT_STOK_ANAHTAR_INDEXED.sql ile yenilenir).';
    ELSE
        PRINT N'dbo.KRT_STOK_ANAHTAR zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO

DROP VIEW IF EXISTS dbo.KRT_STOK_ANAHTAR;
DROP VIEW IF EXISTS dbo.KRT_STOK_ANAHTAR_KOD;
DROP VIEW IF EXISTS dbo.KRT_STOK_ANAHTAR_OEM1;
DROP VIEW IF EXISTS dbo.KRT_STOK_ANAHTAR_OEM2;
GO

CREATE VIEW dbo.KRT_STOK_ANAHTAR
AS
SELECT ID AS STOKID, 1 AS KAYNAK,
       UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(CAST(KOD AS NVARCHAR(400)) COLLATE Latin1_General_BIN2, N' ', N''), N'.', N''), N'-', N''), N'i', N'İ'), N'ı', N'I'), N'ç', N'Ç'), N'ğ', N'Ğ'), N'ö', N'Ö'), N'ş', N'Ş'), N'ü', N'Ü'), N'â', N'Â'), N'î', N'Î'), N'û', N'Û')) AS ANAHTAR
FROM dbo.STOK
UNION ALL
SELECT ID, 2,
       UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(CAST(OZELALAN1 AS NVARCHAR(400)) COLLATE Latin1_General_BIN2, N' ', N''), N'.', N''), N'-', N''), N'i', N'İ'), N'ı', N'I'), N'ç', N'Ç'), N'ğ', N'Ğ'), N'ö', N'Ö'), N'ş', N'Ş'), N'ü', N'Ü'), N'â', N'Â'), N'î', N'Î'), N'û', N'Û'))
FROM dbo.STOK
UNION ALL
SELECT ID, 3,
       UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(CAST(OZELALAN6 AS NVARCHAR(400)) COLLATE Latin1_General_BIN2, N' ', N''), N'.', N''), N'-', N''), N'i', N'İ'), N'ı', N'I'), N'ç', N'Ç'), N'ğ', N'Ğ'), N'ö', N'Ö'), N'ş', N'Ş'), N'ü', N'Ü'), N'â', N'Â'), N'î', N'Î'), N'û', N'Û'))
FROM dbo.STOK;
GO
-- A dropped view takes its grant with it: the quick order's look-up needs it back at once, also
-- when this script runs alone.
IF DATABASE_PRINCIPAL_ID(N'B2B_ISTEMCI') IS NOT NULL
    GRANT SELECT ON dbo.KRT_STOK_ANAHTAR TO B2B_ISTEMCI;
GO
SET NOEXEC OFF;
GO
