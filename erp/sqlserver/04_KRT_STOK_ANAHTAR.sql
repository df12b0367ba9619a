-- The key of every product's code and OEM numbers for the quick order: without spaces, dots and
-- dashes, upper case by the Turkish rule (i -> İ, ı -> I) for the ASCII and Turkish letters,
-- whatever the database's collation (the text is taken in a binary collation first). KAYNAK 1 is
-- the product code, 2 the first, 3 the second OEM number.
--
-- A plain view: it binds nothing of the ERP's STOK and asks nothing of the programs that write it,
-- but a look-up computes the keys of every product. A distributor with a large catalogue can put
-- optional/04_KRT_STOK_ANAHTAR_INDEXED.sql in its place (see README.md) after weighing what
-- indexed views ask of the ERP. An ERP that has dbo.KRT_STOK_ANAHTAR already keeps its own, unless
-- the administrator names it in B2B_REPLACE.
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO
IF OBJECT_ID(N'dbo.KRT_STOK_ANAHTAR') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',KRT_STOK_ANAHTAR,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.KRT_STOK_ANAHTAR zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO

DROP VIEW IF EXISTS dbo.KRT_STOK_ANAHTAR;
GO

CREATE VIEW dbo.KRT_STOK_ANAHTAR
AS
SELECT ID AS STOKID, 1 AS KAYNAK,
       UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(KOD COLLATE Latin1_General_BIN2, N' ', N''), N'.', N''), N'-', N''), N'i', N'İ'), N'ı', N'I'), N'ç', N'Ç'), N'ğ', N'Ğ'), N'ö', N'Ö'), N'ş', N'Ş'), N'ü', N'Ü'), N'â', N'Â'), N'î', N'Î'), N'û', N'Û')) AS ANAHTAR
FROM dbo.STOK
UNION ALL
SELECT ID, 2,
       UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(OZELALAN1 COLLATE Latin1_General_BIN2, N' ', N''), N'.', N''), N'-', N''), N'i', N'İ'), N'ı', N'I'), N'ç', N'Ç'), N'ğ', N'Ğ'), N'ö', N'Ö'), N'ş', N'Ş'), N'ü', N'Ü'), N'â', N'Â'), N'î', N'Î'), N'û', N'Û'))
FROM dbo.STOK
UNION ALL
SELECT ID, 3,
       UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(OZELALAN6 COLLATE Latin1_General_BIN2, N' ', N''), N'.', N''), N'-', N''), N'i', N'İ'), N'ı', N'I'), N'ç', N'Ç'), N'ğ', N'Ğ'), N'ö', N'Ö'), N'ş', N'Ş'), N'ü', N'Ü'), N'â', N'Â'), N'î', N'Î'), N'û', N'Û'))
FROM dbo.STOK;
GO
SET NOEXEC OFF;
GO
