-- The key of every product's code and OEM numbers for the quick order: without spaces, dots and
-- dashes, upper case by the Turkish rule (i -> İ, ı -> I) for the ASCII and Turkish letters,
-- whatever the database's collation (the text is made Unicode, then taken in a binary collation;
-- see ../04_KRT_STOK_ANAHTAR.sql for why in that order). One indexed view per column, since an
-- indexed view cannot hold a UNION, and the view KRT_STOK_ANAHTAR over the three that the client
-- reads (KAYNAK 1 product code, 2 first, 3 second OEM number). It takes the place of the kit's
-- plain view (../04_KRT_STOK_ANAHTAR.sql) for a large catalogue. An ERP that has
-- dbo.KRT_STOK_ANAHTAR already keeps its own, unless the administrator names it in B2B_REPLACE
-- (see README.md); named, the four views are made anew and the client's role is given its right
-- on the new KRT_STOK_ANAHTAR again. Indexed views ask the session options SQL Server documents
-- for them (ANSI_NULLS, QUOTED_IDENTIFIER, ANSI_WARNINGS and the others ON) of every program that
-- writes STOK, procedures and triggers included, which keep the options they were created with
-- (README.md gives the query that finds the ones created with them off); and the ERP cannot alter
-- STOK's ID, KOD, OZELALAN1 or OZELALAN6 while the schema-bound views stand: run it only where the
-- ERP's programs allow both.
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
-- The other options an indexed view is created under.
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET ARITHABORT ON;
SET NUMERIC_ROUNDABORT OFF;
GO
IF OBJECT_ID(N'dbo.KRT_STOK_ANAHTAR') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',KRT_STOK_ANAHTAR,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.KRT_STOK_ANAHTAR zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO

DROP VIEW IF EXISTS dbo.KRT_STOK_ANAHTAR;
DROP VIEW IF EXISTS dbo.KRT_STOK_ANAHTAR_KOD;
DROP VIEW IF EXISTS dbo.KRT_STOK_ANAHTAR_OEM1;
DROP VIEW IF EXISTS dbo.KRT_STOK_ANAHTAR_OEM2;
GO

CREATE VIEW dbo.KRT_STOK_ANAHTAR_KOD WITH SCHEMABINDING
AS
SELECT ID AS STOKID,
       UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(CAST(KOD AS NVARCHAR(400)) COLLATE Latin1_General_BIN2, N' ', N''), N'.', N''), N'-', N''), N'i', N'İ'), N'ı', N'I'), N'ç', N'Ç'), N'ğ', N'Ğ'), N'ö', N'Ö'), N'ş', N'Ş'), N'ü', N'Ü'), N'â', N'Â'), N'î', N'Î'), N'û', N'Û')) AS ANAHTAR
FROM dbo.STOK;
GO
CREATE UNIQUE CLUSTERED INDEX IX_KRT_STOK_ANAHTAR_KOD_STOK ON dbo.KRT_STOK_ANAHTAR_KOD (STOKID);
CREATE INDEX IX_KRT_STOK_ANAHTAR_KOD ON dbo.KRT_STOK_ANAHTAR_KOD (ANAHTAR);
GO

CREATE VIEW dbo.KRT_STOK_ANAHTAR_OEM1 WITH SCHEMABINDING
AS
SELECT ID AS STOKID,
       UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(CAST(OZELALAN1 AS NVARCHAR(400)) COLLATE Latin1_General_BIN2, N' ', N''), N'.', N''), N'-', N''), N'i', N'İ'), N'ı', N'I'), N'ç', N'Ç'), N'ğ', N'Ğ'), N'ö', N'Ö'), N'ş', N'Ş'), N'ü', N'Ü'), N'â', N'Â'), N'î', N'Î'), N'û', N'Û')) AS ANAHTAR
FROM dbo.STOK;
GO
CREATE UNIQUE CLUSTERED INDEX IX_KRT_STOK_ANAHTAR_OEM1_STOK ON dbo.KRT_STOK_ANAHTAR_OEM1 (STOKID);
CREATE INDEX IX_KRT_STOK_ANAHTAR_OEM1 ON dbo.KRT_STOK_ANAHTAR_OEM1 (ANAHTAR);
GO

CREATE VIEW dbo.KRT_STOK_ANAHTAR_OEM2 WITH SCHEMABINDING
AS
SELECT ID AS STOKID,
       UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(CAST(OZELALAN6 AS NVARCHAR(400)) COLLATE Latin1_General_BIN2, N' ', N''), N'.', N''), N'-', N''), N'i', N'İ'), N'ı', N'I'), N'ç', N'Ç'), N'ğ', N'Ğ'), N'ö', N'Ö'), N'ş', N'Ş'), N'ü', N'Ü'), N'â', N'Â'), N'î', N'Î'), N'û', N'Û')) AS ANAHTAR
FROM dbo.STOK;
GO
CREATE UNIQUE CLUSTERED INDEX IX_KRT_STOK_ANAHTAR_OEM2_STOK ON dbo.KRT_STOK_ANAHTAR_OEM2 (STOKID);
CREATE INDEX IX_KRT_STOK_ANAHTAR_OEM2 ON dbo.KRT_STOK_ANAHTAR_OEM2 (ANAHTAR);
GO

CREATE VIEW dbo.KRT_STOK_ANAHTAR
AS
SELECT STOKID, 1 AS KAYNAK, ANAHTAR FROM dbo.KRT_STOK_ANAHTAR_KOD WITH (NOEXPAND)
UNION ALL
SELECT STOKID, 2, ANAHTAR FROM dbo.KRT_STOK_ANAHTAR_OEM1 WITH (NOEXPAND)
UNION ALL
SELECT STOKID, 3, ANAHTAR FROM dbo.KRT_STOK_ANAHTAR_OEM2 WITH (NOEXPAND);
GO
-- The dropped view took its grant with it (Msg 229 in the quick order without this).
IF DATABASE_PRINCIPAL_ID(N'B2B_ISTEMCI') IS NOT NULL
    GRANT SELECT ON dbo.KRT_STOK_ANAHTAR TO B2B_ISTEMCI;
GO
SET NOEXEC OFF;
GO
