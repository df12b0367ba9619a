-- The database role of the B2B client's login: EXECUTE on the procedures and the function the
-- client calls, and on tables and views exactly the rights the client's own statements need
-- (tests/data/rolecheck.py derives them from the client's sources and compares them with this
-- file); UPDATE by column where the client's statements name the columns they set. The kit's procedures reach the tables they use through ownership (dbo owns both), so
-- those tables need no rights of their own. Add the login with
--     ALTER ROLE B2B_ISTEMCI ADD MEMBER <login's database user>;
-- and give it no other role (db_datareader, db_datawriter, db_owner).
IF DATABASE_PRINCIPAL_ID(N'B2B_ISTEMCI') IS NULL
    CREATE ROLE B2B_ISTEMCI AUTHORIZATION dbo;
GO

-- Procedures and the discounted-price function.
GRANT EXECUTE ON dbo.stoksearch TO B2B_ISTEMCI;
GRANT EXECUTE ON dbo.stoksearchALL TO B2B_ISTEMCI;
GRANT EXECUTE ON dbo.stoksearchCATEGORY TO B2B_ISTEMCI;
GRANT EXECUTE ON dbo.reklamsearch TO B2B_ISTEMCI;
GRANT EXECUTE ON dbo.KRT_BASKET_INSERT TO B2B_ISTEMCI;
GRANT EXECUTE ON dbo.MB_SIPARIS_INSERT_MT_B2B TO B2B_ISTEMCI;
GRANT EXECUTE ON dbo.MB_SIPARIS_INSUPD_DT TO B2B_ISTEMCI;
GRANT EXECUTE ON dbo.ZEP_USERPREVIEW TO B2B_ISTEMCI;
GRANT EXECUTE ON dbo.ZEP_EKSTRE TO B2B_ISTEMCI;
GRANT EXECUTE ON dbo.GET_ISKONTOLU_FIYAT TO B2B_ISTEMCI;
GO

-- The ERP's tables and views the client reads.
GRANT SELECT ON dbo.ADRES TO B2B_ISTEMCI;
GRANT SELECT ON dbo.CARI_AYLIK TO B2B_ISTEMCI;
GRANT SELECT ON dbo.DOVIZ TO B2B_ISTEMCI;
GRANT SELECT ON dbo.FATURA TO B2B_ISTEMCI;
GRANT SELECT ON dbo.FIRMA TO B2B_ISTEMCI;
GRANT SELECT ON dbo.GRUP TO B2B_ISTEMCI;
GRANT SELECT ON dbo.ISKMATRIS_GRUP TO B2B_ISTEMCI;
GRANT SELECT ON dbo.KDV TO B2B_ISTEMCI;
GRANT SELECT ON dbo.KRT_STOK_ANAHTAR TO B2B_ISTEMCI;
GRANT SELECT ON dbo.KURGIRIS TO B2B_ISTEMCI;
GRANT SELECT ON dbo.REKLAM TO B2B_ISTEMCI;
GRANT SELECT ON dbo.REKLAM_MEDIA TO B2B_ISTEMCI;
GRANT SELECT ON dbo.STK_AYLIK TO B2B_ISTEMCI;
GRANT SELECT ON dbo.STK_BIRIM TO B2B_ISTEMCI;
GRANT SELECT ON dbo.STK_FIS_HAR TO B2B_ISTEMCI;
GRANT SELECT ON dbo.STK_FIYAT TO B2B_ISTEMCI;
GRANT SELECT ON dbo.STOK TO B2B_ISTEMCI;
GRANT SELECT ON dbo.USER_PROGRAM TO B2B_ISTEMCI;
GRANT SELECT ON dbo.VW_BANKA_KART TO B2B_ISTEMCI;
GRANT SELECT ON dbo.VW_SHM_HAREKET TO B2B_ISTEMCI;
GO

-- What the client writes: the dealer's password, order and line notes, the basket, the dealer's
-- computers, messages; and what it reads of them.
GRANT SELECT ON dbo.CARI TO B2B_ISTEMCI;
-- Of a customer's record only the password column: the discounts and groups stay the ERP's.
GRANT UPDATE (OZELALAN5) ON dbo.CARI TO B2B_ISTEMCI;
GRANT SELECT, UPDATE ON dbo.SIPARIS TO B2B_ISTEMCI;
GRANT SELECT, UPDATE ON dbo.SIP_HAR TO B2B_ISTEMCI;
GRANT SELECT, UPDATE, DELETE ON dbo.KRT_BASKET TO B2B_ISTEMCI;
GRANT SELECT, INSERT ON dbo.KRT_B2BUSERS TO B2B_ISTEMCI;
GRANT SELECT, INSERT ON dbo.B2B_ONERI_SIKAYET TO B2B_ISTEMCI;
GRANT SELECT ON dbo.KRT_PARAMETRE TO B2B_ISTEMCI;
GRANT SELECT ON dbo.ZEP_BANNER TO B2B_ISTEMCI;
GO
