-- The database role of the B2B client's login: EXECUTE on the procedures and the function the
-- client calls, and on tables and views exactly the rights the client's own statements need
-- (tests/data/rolecheck.py derives them from the client's sources and compares them with this
-- file); UPDATE by column where the client's statements name the columns they set. The kit's
-- procedures reach the tables they use through ownership (dbo owns both), so those tables need no
-- rights of their own. Add the login with
--     ALTER ROLE B2B_ISTEMCI ADD MEMBER <login's database user>;
-- and give it no other role (db_datareader, db_datawriter, db_owner).
--
-- Every grant names an object that the ERP or the kit must hold. One that is missing is not
-- granted and the script says so ("B2B_ISTEMCI: dbo.X yok; ... verilmedi.") and goes on, so that
-- the grants after it still run under sqlcmd -b; README.md says what each missing object costs
-- the client. A grant on a missing object would stop the script (Msg 15151).
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO

IF DATABASE_PRINCIPAL_ID(N'B2B_ISTEMCI') IS NULL
    CREATE ROLE B2B_ISTEMCI AUTHORIZATION dbo;
GO

-- Procedures and the discounted-price function.
IF OBJECT_ID(N'dbo.stoksearch') IS NOT NULL
    GRANT EXECUTE ON dbo.stoksearch TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.stoksearch yok; EXECUTE verilmedi.';
IF OBJECT_ID(N'dbo.stoksearchALL') IS NOT NULL
    GRANT EXECUTE ON dbo.stoksearchALL TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.stoksearchALL yok; EXECUTE verilmedi.';
IF OBJECT_ID(N'dbo.stoksearchCATEGORY') IS NOT NULL
    GRANT EXECUTE ON dbo.stoksearchCATEGORY TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.stoksearchCATEGORY yok; EXECUTE verilmedi.';
IF OBJECT_ID(N'dbo.reklamsearch') IS NOT NULL
    GRANT EXECUTE ON dbo.reklamsearch TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.reklamsearch yok; EXECUTE verilmedi.';
IF OBJECT_ID(N'dbo.KRT_BASKET_INSERT') IS NOT NULL
    GRANT EXECUTE ON dbo.KRT_BASKET_INSERT TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.KRT_BASKET_INSERT yok; EXECUTE verilmedi.';
-- The order in one call (24_B2B_SIPARIS_GONDER.sql); without it the client sends line by line.
IF OBJECT_ID(N'dbo.B2B_SIPARIS_GONDER') IS NOT NULL
    GRANT EXECUTE ON dbo.B2B_SIPARIS_GONDER TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.B2B_SIPARIS_GONDER yok; EXECUTE verilmedi (siparişler satır satır gönderilir).';
IF OBJECT_ID(N'dbo.MB_SIPARIS_INSERT_MT_B2B') IS NOT NULL
    GRANT EXECUTE ON dbo.MB_SIPARIS_INSERT_MT_B2B TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.MB_SIPARIS_INSERT_MT_B2B yok; EXECUTE verilmedi.';
IF OBJECT_ID(N'dbo.MB_SIPARIS_INSUPD_DT') IS NOT NULL
    GRANT EXECUTE ON dbo.MB_SIPARIS_INSUPD_DT TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.MB_SIPARIS_INSUPD_DT yok; EXECUTE verilmedi.';
IF OBJECT_ID(N'dbo.ZEP_USERPREVIEW') IS NOT NULL
    GRANT EXECUTE ON dbo.ZEP_USERPREVIEW TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.ZEP_USERPREVIEW yok; EXECUTE verilmedi.';
IF OBJECT_ID(N'dbo.ZEP_EKSTRE') IS NOT NULL
    GRANT EXECUTE ON dbo.ZEP_EKSTRE TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.ZEP_EKSTRE yok; EXECUTE verilmedi.';
IF OBJECT_ID(N'dbo.GET_ISKONTOLU_FIYAT') IS NOT NULL
    GRANT EXECUTE ON dbo.GET_ISKONTOLU_FIYAT TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.GET_ISKONTOLU_FIYAT yok; EXECUTE verilmedi.';
GO

-- The ERP's tables and views the client reads, and the announcement tables (01_tables.sql).
IF OBJECT_ID(N'dbo.ADRES') IS NOT NULL
    GRANT SELECT ON dbo.ADRES TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.ADRES yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.CARI_AYLIK') IS NOT NULL
    GRANT SELECT ON dbo.CARI_AYLIK TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.CARI_AYLIK yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.DOVIZ') IS NOT NULL
    GRANT SELECT ON dbo.DOVIZ TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.DOVIZ yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.FATURA') IS NOT NULL
    GRANT SELECT ON dbo.FATURA TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.FATURA yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.FIRMA') IS NOT NULL
    GRANT SELECT ON dbo.FIRMA TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.FIRMA yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.GRUP') IS NOT NULL
    GRANT SELECT ON dbo.GRUP TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.GRUP yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.ISKMATRIS_GRUP') IS NOT NULL
    GRANT SELECT ON dbo.ISKMATRIS_GRUP TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.ISKMATRIS_GRUP yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.KDV') IS NOT NULL
    GRANT SELECT ON dbo.KDV TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.KDV yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.KRT_STOK_ANAHTAR') IS NOT NULL
    GRANT SELECT ON dbo.KRT_STOK_ANAHTAR TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.KRT_STOK_ANAHTAR yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.KURGIRIS') IS NOT NULL
    GRANT SELECT ON dbo.KURGIRIS TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.KURGIRIS yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.REKLAM') IS NOT NULL
    GRANT SELECT ON dbo.REKLAM TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.REKLAM yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.REKLAM_MEDIA') IS NOT NULL
    GRANT SELECT ON dbo.REKLAM_MEDIA TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.REKLAM_MEDIA yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.STK_AYLIK') IS NOT NULL
    GRANT SELECT ON dbo.STK_AYLIK TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.STK_AYLIK yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.STK_BIRIM') IS NOT NULL
    GRANT SELECT ON dbo.STK_BIRIM TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.STK_BIRIM yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.STK_FIS_HAR') IS NOT NULL
    GRANT SELECT ON dbo.STK_FIS_HAR TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.STK_FIS_HAR yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.STK_FIYAT') IS NOT NULL
    GRANT SELECT ON dbo.STK_FIYAT TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.STK_FIYAT yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.STOK') IS NOT NULL
    GRANT SELECT ON dbo.STOK TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.STOK yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.USER_PROGRAM') IS NOT NULL
    GRANT SELECT ON dbo.USER_PROGRAM TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.USER_PROGRAM yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.VW_BANKA_KART') IS NOT NULL
    GRANT SELECT ON dbo.VW_BANKA_KART TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.VW_BANKA_KART yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.VW_B2B_SON_RESIM') IS NOT NULL
    GRANT SELECT ON dbo.VW_B2B_SON_RESIM TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.VW_B2B_SON_RESIM yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.VW_SHM_HAREKET') IS NOT NULL
    GRANT SELECT ON dbo.VW_SHM_HAREKET TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.VW_SHM_HAREKET yok; SELECT verilmedi.';
GO

-- What the client writes: the dealer's password, order and line notes, the basket, the dealer's
-- computers, messages; and what it reads of them. Of a customer's record only the password
-- column is writable: the discounts and groups stay the ERP's.
IF OBJECT_ID(N'dbo.CARI') IS NOT NULL
    GRANT SELECT ON dbo.CARI TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.CARI yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.CARI') IS NOT NULL
    GRANT UPDATE (OZELALAN5) ON dbo.CARI TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.CARI yok; UPDATE (OZELALAN5) verilmedi.';
IF OBJECT_ID(N'dbo.SIPARIS') IS NOT NULL
    GRANT SELECT, UPDATE ON dbo.SIPARIS TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.SIPARIS yok; SELECT, UPDATE verilmedi.';
IF OBJECT_ID(N'dbo.SIP_HAR') IS NOT NULL
    GRANT SELECT, UPDATE ON dbo.SIP_HAR TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.SIP_HAR yok; SELECT, UPDATE verilmedi.';
IF OBJECT_ID(N'dbo.KRT_BASKET') IS NOT NULL
    GRANT SELECT, UPDATE, DELETE ON dbo.KRT_BASKET TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.KRT_BASKET yok; SELECT, UPDATE, DELETE verilmedi.';
IF OBJECT_ID(N'dbo.KRT_B2BUSERS') IS NOT NULL
    GRANT SELECT, INSERT ON dbo.KRT_B2BUSERS TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.KRT_B2BUSERS yok; SELECT, INSERT verilmedi.';
IF OBJECT_ID(N'dbo.B2B_ONERI_SIKAYET') IS NOT NULL
    GRANT SELECT, INSERT ON dbo.B2B_ONERI_SIKAYET TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.B2B_ONERI_SIKAYET yok; SELECT, INSERT verilmedi.';
IF OBJECT_ID(N'dbo.KRT_PARAMETRE') IS NOT NULL
    GRANT SELECT ON dbo.KRT_PARAMETRE TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.KRT_PARAMETRE yok; SELECT verilmedi.';
IF OBJECT_ID(N'dbo.ZEP_BANNER') IS NOT NULL
    GRANT SELECT ON dbo.ZEP_BANNER TO B2B_ISTEMCI;
ELSE
    PRINT N'B2B_ISTEMCI: dbo.ZEP_BANNER yok; SELECT verilmedi.';
GO
