SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO
-- Sends the approved basket lines of a customer as one sales order, in one call from the client:
-- the road the client otherwise takes line by line, step for step, with the same ERP procedures
-- and the same values, so that an order of any size costs one round trip while its locks are
-- held. Inside one transaction, with the customer's order lock (the application lock the client
-- takes, so the two roads exclude each other): the approved lines are read once, with update
-- locks, by the client's basket query; each is rewritten through KRT_BASKET_INSERT in update
-- mode; the order number follows the customer's last one, past every number taken; one header
-- through MB_SIPARIS_INSERT_MT_B2B with the customer's address and the lines' totals; the note;
-- one line per basket line through MB_SIPARIS_INSUPD_DT, numbered from 1; the sent lines leave
-- the basket. @SATIR returns the number of lines sent: 0 when none is approved (nothing is
-- written), -1 when another submission of the customer held the lock for @BEKLEME ms.
-- Texts longer than a procedure declares are cut by the call, as the client cuts them.
-- An ERP that has dbo.B2B_SIPARIS_GONDER already keeps its own, unless the administrator names it
-- in B2B_REPLACE (see README.md).
IF OBJECT_ID(N'dbo.B2B_SIPARIS_GONDER') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',B2B_SIPARIS_GONDER,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.B2B_SIPARIS_GONDER zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER PROCEDURE dbo.B2B_SIPARIS_GONDER
    @CARIID INT,
    @CARIGRUP INT,
    @OZELGRUP2 INT,
    @NOTLAR NVARCHAR(MAX),
    @FISTAR DATETIME,
    @FISSAAT DATETIME,
    @CARIADI NVARCHAR(255),
    @BEKLEME INT,
    @FISNO NVARCHAR(15) OUTPUT,
    @RETURNID INT OUTPUT,
    @SATIR INT OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @KILIT INT;
    DECLARE @KAYNAK NVARCHAR(255) = N'B2B-SIPARIS-' + CAST(@CARIID AS NVARCHAR(11));
    SET @FISNO = NULL;
    SET @RETURNID = NULL;
    BEGIN TRANSACTION;
    EXEC @KILIT = sp_getapplock @Resource = @KAYNAK, @LockMode = 'Exclusive', @LockOwner = 'Transaction',
                                @LockTimeout = @BEKLEME;
    IF @KILIT < 0
    BEGIN
        ROLLBACK TRANSACTION;
        SET @SATIR = -1;
        RETURN;
    END;

    -- The basket query of the client, approved lines only, in basket order.
    DECLARE @L TABLE (
        N INT IDENTITY(1, 1) PRIMARY KEY, ID INT, STOKID INT, MIKTAR FLOAT, FIYAT FLOAT, ONAY INT,
        KDVSIZFIYAT FLOAT, ORAN FLOAT, STOKTOPLAM FLOAT, ISKONTO1 FLOAT, ISKONTO2 FLOAT, ISK1TOPLAM FLOAT,
        ISK2TOPLAM FLOAT, KDVTOPLAM FLOAT);
    INSERT INTO @L (ID, STOKID, MIKTAR, FIYAT, ONAY, KDVSIZFIYAT, ORAN, STOKTOPLAM, ISKONTO1, ISKONTO2, ISK1TOPLAM,
                    ISK2TOPLAM, KDVTOPLAM)
    SELECT ID, STOKID, ISNULL(MIKTAR, 0), ISNULL(FIYAT, 0), ONAY, ISNULL(KDVSIZFIYAT, 0), ISNULL(ORAN, 0),
           ISNULL(STOKTOPLAM, 0), ISKONTO1, ISKONTO2, ISNULL(ISK1TOPLAM, 0), ISNULL(ISK2TOPLAM, 0),
           ISNULL(KDVTOPLAM, 0)
    FROM (SELECT DISTINCT B.ID, B.STOKID, B.MIKTAR, B.FIYAT, B.ONAY,
                 B.FIYAT / (1 + (K.ORAN / 100.0)) AS KDVSIZFIYAT, K.ORAN,
                 B.FIYAT / (1 + (K.ORAN / 100.0)) * B.MIKTAR AS STOKTOPLAM,
                 ISNULL(I.ISKONTO1, 0) AS ISKONTO1, ISNULL(I.ISKONTO2, 0) AS ISKONTO2,
                 ((B.FIYAT / (1 + (K.ORAN / 100.0))) * ISNULL(I.ISKONTO1, 0) / 100.0) * B.MIKTAR AS ISK1TOPLAM,
                 ((B.FIYAT / (1 + (K.ORAN / 100.0))) - ((B.FIYAT / (1 + (K.ORAN / 100.0))) * ISNULL(I.ISKONTO1, 0) / 100.0))
                     * (ISNULL(I.ISKONTO2, 0) / 100.0) * B.MIKTAR AS ISK2TOPLAM,
                 (B.FIYAT - (B.FIYAT / (1 + (K.ORAN / 100.0)))) * B.MIKTAR AS KDVTOPLAM
          FROM dbo.KRT_BASKET B WITH (UPDLOCK, ROWLOCK)
          LEFT JOIN dbo.STOK S ON S.ID = B.STOKID
          LEFT JOIN dbo.ISKMATRIS_GRUP I ON I.STOKGRUPID = S.OZELGRUP8 AND I.CARIGRUPID = @CARIGRUP
          LEFT JOIN dbo.KDV K ON K.ID = S.KDVID
          WHERE B.CARIID = @CARIID AND B.ONAY = 1) AS A
    ORDER BY ID;
    SET @SATIR = (SELECT COUNT(*) FROM @L);
    IF @SATIR = 0
    BEGIN
        ROLLBACK TRANSACTION;
        RETURN;
    END;

    DECLARE @N INT, @STOKID INT, @MIKTAR FLOAT, @FIYAT FLOAT, @ONAY INT, @KDVSIZ FLOAT, @ORAN FLOAT,
            @ISKONTO1 FLOAT, @ISKONTO2 FLOAT, @ISK1 FLOAT, @ISK2 FLOAT, @KDV FLOAT, @TUTAR FLOAT, @SAAT DATETIME,
            @BOS INT;

    -- Each line rewritten through the basket procedure in update mode: quantity, price, amount
    -- and approval; the terms left null keep what is stored.
    DECLARE SEPET CURSOR LOCAL FAST_FORWARD FOR SELECT STOKID, MIKTAR, FIYAT, ONAY FROM @L ORDER BY N;
    OPEN SEPET;
    FETCH NEXT FROM SEPET INTO @STOKID, @MIKTAR, @FIYAT, @ONAY;
    WHILE @@FETCH_STATUS = 0
    BEGIN
        SET @TUTAR = @FIYAT * @MIKTAR;
        SET @SAAT = GETDATE();
        SET @BOS = NULL;
        EXEC dbo.KRT_BASKET_INSERT @INSUPD = 0, @cariid = @CARIID, @stokid = @STOKID, @tarih = @FISTAR,
             @saat = @SAAT, @miktar = @MIKTAR, @fiyat = @FIYAT, @tutar = @TUTAR, @onay = @ONAY, @beklet = 0,
             @KDVDURUM = NULL, @ISKONTO1 = NULL, @ISKONTO2 = NULL, @ISKONTO3 = NULL, @ISKONTO4 = NULL,
             @ISKONTO5 = NULL, @KAMPANYAFIYAT = NULL, @ISKONTOLUFIYAT = NULL, @KDVORAN = NULL,
             @RETURNSTKHARID = @BOS OUTPUT;
        FETCH NEXT FROM SEPET INTO @STOKID, @MIKTAR, @FIYAT, @ONAY;
    END;
    CLOSE SEPET;
    DEALLOCATE SEPET;

    -- The number: after the customer's most recent one, four digits while they suffice, past
    -- every number already taken. The prefix is varchar, the type of FISNO.
    DECLARE @ONEK VARCHAR(20) = 'B2B-' + CAST(@CARIID AS VARCHAR(11)) + '-';
    DECLARE @SON NVARCHAR(100) = (SELECT FISNO FROM dbo.SIPARIS
                                  WHERE ID = (SELECT MAX(ID) FROM dbo.SIPARIS WHERE FISNO LIKE @ONEK + '%'));
    DECLARE @SIRA BIGINT = CASE WHEN @SON IS NULL THEN 1
                                ELSE CAST(SUBSTRING(@SON, LEN(@ONEK) + 1, 100) AS BIGINT) + 1 END;
    DECLARE @NUMARA VARCHAR(40);
    WHILE 1 = 1
    BEGIN
        SET @NUMARA = @ONEK + CASE WHEN @SIRA < 10000 THEN RIGHT('000' + CAST(@SIRA AS VARCHAR(20)), 4)
                                   ELSE CAST(@SIRA AS VARCHAR(20)) END;
        IF NOT EXISTS (SELECT 1 FROM dbo.SIPARIS WHERE FISNO = @NUMARA)
            BREAK;
        SET @SIRA = @SIRA + 1;
    END;
    IF LEN(@NUMARA) > 15
    BEGIN
        DECLARE @HATA NVARCHAR(200) = N'Sipariş numarası 15 karakteri aşıyor: ' + @NUMARA;
        THROW 50001, @HATA, 1;
    END;
    SET @FISNO = @NUMARA;

    -- The customer's address as the client reads it, and the totals of the lines.
    DECLARE @ADRES1 NVARCHAR(255) = N'', @ADRES2 NVARCHAR(255) = N'', @ULKE NVARCHAR(255) = N'',
            @SEHIR NVARCHAR(255) = N'', @ILCE NVARCHAR(255) = N'', @POSTAKODU NVARCHAR(255) = N'',
            @VERGINO NVARCHAR(255) = N'', @VERGIDAIRESI NVARCHAR(255) = N'';
    SELECT TOP (1) @ADRES1 = ISNULL(ADRES1, N''), @ADRES2 = ISNULL(ADRES2, N''),
           @ULKE = ISNULL((SELECT IZAH FROM dbo.GRUP WHERE GRUP.ID = ADRES.ULKEID), N''),
           @SEHIR = ISNULL((SELECT IZAH FROM dbo.GRUP WHERE GRUP.ID = ADRES.SEHIRID), N''),
           @ILCE = ISNULL(ILCE, N''), @POSTAKODU = ISNULL(POSTAKODU, N''), @VERGINO = ISNULL(VERGINO, N''),
           @VERGIDAIRESI = ISNULL(VERGIDAIRESI, N'')
    FROM dbo.ADRES WHERE ADRES.BOLUMID = 11200 AND ADRES.KARTID = @CARIID ORDER BY ADRES.ID;
    DECLARE @MAL FLOAT, @ISK FLOAT, @TOPLAMKDV FLOAT, @ARA FLOAT, @GENEL FLOAT;
    SELECT @MAL = SUM(STOKTOPLAM), @ISK = SUM(ISK1TOPLAM + ISK2TOPLAM),
           @TOPLAMKDV = SUM(CASE WHEN ORAN > 0 THEN KDVTOPLAM ELSE 0 END)
    FROM @L;
    SET @ARA = @MAL - @ISK;
    SET @GENEL = @ARA + @TOPLAMKDV;

    EXEC dbo.MB_SIPARIS_INSERT_MT_B2B @TIP = 20, @FISNO = @FISNO, @FISTAR = @FISTAR, @FISSAAT = @FISSAAT,
         @KDVDAHIL = 0, @KDVDAHILISK = 0, @CARIID = @CARIID, @DOVIZUSETIP = 0, @VADESI = @FISTAR, @OTPLANID = -1,
         @DEPOID = 1, @STOKTOPLAM = @MAL, @HIZMETTOPLAM = 0, @KALEMISKTOPLAM = @ISK, @KALEMKDVTOPLAM = @TOPLAMKDV,
         @ISKORAN1 = 0, @ISKTUTAR1 = 0, @ISKORAN2 = 0, @ISKTUTAR2 = 0, @ARATOPLAM = @ARA,
         @FISKDVTUTARI = @TOPLAMKDV, @GENELTOPLAM = @GENEL, @KUR_RAPOR = 1, @GENELTOPLAM_RAPOR = @GENEL,
         @CARIADI = @CARIADI, @ADRES1 = @ADRES1, @ADRES2 = @ADRES2, @ULKE = @ULKE, @SEHIR = @SEHIR,
         @ILCE = @ILCE, @POSTAKODU = @POSTAKODU, @VERGINO = @VERGINO, @VERGIDAIRESI = @VERGIDAIRESI,
         @BASILDI = 0, @DOVIZLIHARCOUNT = 0, @OZELGRUP1 = -1, @OZELGRUP2 = @OZELGRUP2, @OZELALAN1 = N'B2B',
         @OZELGRUP3 = -1, @OZELGRUP4 = -1, @OZELGRUP5 = -1, @PLASIYERID = -1, @DOVIZID = 1, @SUBEID = 1,
         @YETKIKODID = -1, @ODURUMU = 0, @RETURNID = @RETURNID OUTPUT;
    IF ISNULL(@RETURNID, 0) <= 0
        THROW 50002, N'Sipariş başlığı oluşturulamadı.', 1;

    UPDATE dbo.SIPARIS SET ODURUMU = 0, NOTLAR = @NOTLAR WHERE ID = @RETURNID;

    DECLARE @BIRIMID INT, @KATSAYI FLOAT, @MATRAH FLOAT, @SATIRKDV FLOAT, @YARIN DATETIME = DATEADD(DAY, 1, @FISTAR),
            @SATIRID INT;
    DECLARE SATIRLAR CURSOR LOCAL FAST_FORWARD FOR
        SELECT N, STOKID, MIKTAR, KDVSIZFIYAT, ORAN, ISKONTO1, ISKONTO2, ISK1TOPLAM, ISK2TOPLAM, KDVTOPLAM
        FROM @L ORDER BY N;
    OPEN SATIRLAR;
    FETCH NEXT FROM SATIRLAR INTO @N, @STOKID, @MIKTAR, @KDVSIZ, @ORAN, @ISKONTO1, @ISKONTO2, @ISK1, @ISK2, @KDV;
    WHILE @@FETCH_STATUS = 0
    BEGIN
        SET @BIRIMID = 0;
        SET @KATSAYI = 0;
        SELECT TOP (1) @BIRIMID = ISNULL(BIRIMID, 0), @KATSAYI = ISNULL(KATSAYI, 0)
        FROM dbo.STK_BIRIM WHERE STK_BIRIM.STOKID = @STOKID AND STK_BIRIM.SIRANO = 0 ORDER BY STK_BIRIM.ID;
        SET @TUTAR = @KDVSIZ * @MIKTAR;
        SET @MATRAH = CASE WHEN @ORAN <> 0 THEN @TUTAR - (@ISK1 + @ISK2) ELSE @TUTAR END;
        SET @SATIRKDV = CASE WHEN @ORAN <> 0 THEN @KDV ELSE 0 END;
        SET @SATIRID = NULL;
        EXEC dbo.MB_SIPARIS_INSUPD_DT @SIRANO = @N, @SIPFISTIP = 20, @SIPFISID = @RETURNID, @FISTAR = @FISTAR,
             @KARTTIPI = N'S', @KARTID = @STOKID, @BARKODID = -1, @MIKTAR = @MIKTAR, @BIRIMID = @BIRIMID,
             @BIRIM1KATSAYI = @KATSAYI, @BIRIM2KATSAYI = @KATSAYI, @BIRIM3KATSAYI = @KATSAYI, @FIYAT = @KDVSIZ,
             @DFIYAT = @KDVSIZ, @DOVIZID = 1, @KUR_YEREL = 1, @KUR_RAPOR = 1, @TUTAR = @TUTAR, @DTUTAR = @TUTAR,
             @KDVORANI = @ORAN, @KDVMATRAHI = @MATRAH, @KDVTUTARI = @SATIRKDV, @ISKONTO1 = @ISKONTO1,
             @ISKONTO2 = @ISKONTO2, @ISKONTO3 = 0, @ISKONTO4 = 0, @ISKONTO5 = 0, @ISKONTO1TUTAR = @ISK1,
             @ISKONTO2TUTAR = @ISK2, @ISKONTO3TUTAR = 0, @ISKONTO4TUTAR = 0, @ISKONTO5TUTAR = 0, @FISISK1TUTAR = 0,
             @FISISK2TUTAR = 0, @OTPLANID = -1, @VADE_TARIHI = @FISTAR, @DEPOID = 1, @TESLIM_ED_MIKTAR = 0,
             @TESLIMEDILDI = 0, @PLAN_TESLIM_TAR = @YARIN, @RESERVE = 0, @OZELGRUP1 = -1, @OZELGRUP2 = -1,
             @SUBEID = 1, @YETKIKODID = -1, @OWNER_STOK_ID = -1, @OWNER_TREE_ID = -1, @RETURNID = @SATIRID OUTPUT;
        FETCH NEXT FROM SATIRLAR INTO @N, @STOKID, @MIKTAR, @KDVSIZ, @ORAN, @ISKONTO1, @ISKONTO2, @ISK1, @ISK2, @KDV;
    END;
    CLOSE SATIRLAR;
    DEALLOCATE SATIRLAR;

    DELETE FROM dbo.KRT_BASKET WHERE ID IN (SELECT ID FROM @L);
    COMMIT TRANSACTION;
END;
GO
SET NOEXEC OFF;
GO
