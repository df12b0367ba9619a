-- Writes the basket line of a customer and product: @INSUPD 1 inserts it (or, when the line
-- exists already, overwrites it, so that a customer never has two lines for one product);
-- any other value updates the existing line. An update keeps the stored value of every
-- parameter that is left null. @RETURNSTKHARID returns the line id.
-- A basket table of an earlier installation may hold two lines of one product (it had no key on
-- customer and product, 05_KRT_BASKET_ANAHTAR.sql adds one where the data allows): an insert
-- overwrites the first of them and removes the others, and the id returned is always one line's.
-- An ERP that has dbo.KRT_BASKET_INSERT already keeps its own, unless the administrator names it in
-- B2B_REPLACE (see README.md).
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO
IF OBJECT_ID(N'dbo.KRT_BASKET_INSERT') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',KRT_BASKET_INSERT,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.KRT_BASKET_INSERT zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER PROCEDURE dbo.KRT_BASKET_INSERT
    @INSUPD SMALLINT,
    @cariid INT,
    @stokid INT,
    @tarih DATETIME,
    @saat DATETIME,
    @miktar DECIMAL(18, 6),
    @fiyat DECIMAL(18, 6),
    @tutar DECIMAL(18, 6),
    @onay INT,
    @beklet INT,
    @KDVDURUM BIT,
    @ISKONTO1 DECIMAL(18, 6),
    @ISKONTO2 DECIMAL(18, 6),
    @ISKONTO3 DECIMAL(18, 6),
    @ISKONTO4 DECIMAL(18, 6),
    @ISKONTO5 DECIMAL(18, 6),
    @KAMPANYAFIYAT DECIMAL(18, 6),
    @ISKONTOLUFIYAT DECIMAL(18, 6),
    @KDVORAN DECIMAL(18, 6),
    @RETURNSTKHARID INT OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    BEGIN TRANSACTION;
    IF @INSUPD = 1
    BEGIN
        -- The line is read with an update lock held to the end, so that two clients of one
        -- customer adding the same product never make two lines.
        UPDATE dbo.KRT_BASKET WITH (UPDLOCK, HOLDLOCK)
        SET TARIH = @tarih, SAAT = @saat, MIKTAR = @miktar, FIYAT = @fiyat, TUTAR = @tutar,
            ONAY = ISNULL(@onay, 0), BEKLET = ISNULL(@beklet, 0), KDVDURUM = ISNULL(@KDVDURUM, 0),
            ISKONTO1 = ISNULL(@ISKONTO1, 0), ISKONTO2 = ISNULL(@ISKONTO2, 0), ISKONTO3 = ISNULL(@ISKONTO3, 0),
            ISKONTO4 = ISNULL(@ISKONTO4, 0), ISKONTO5 = ISNULL(@ISKONTO5, 0), KAMPANYAFIYAT = @KAMPANYAFIYAT,
            ISKONTOLUFIYAT = @ISKONTOLUFIYAT, KDVORAN = @KDVORAN
        WHERE CARIID = @cariid AND STOKID = @stokid;
        DECLARE @LINES INT = @@ROWCOUNT;
        IF @LINES > 1
            DELETE FROM dbo.KRT_BASKET
            WHERE CARIID = @cariid AND STOKID = @stokid
              AND ID > (SELECT MIN(ID) FROM dbo.KRT_BASKET WHERE CARIID = @cariid AND STOKID = @stokid);
        ELSE IF @LINES = 0
            INSERT INTO dbo.KRT_BASKET (CARIID, STOKID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET, KDVDURUM,
                                        ISKONTO1, ISKONTO2, ISKONTO3, ISKONTO4, ISKONTO5, KAMPANYAFIYAT,
                                        ISKONTOLUFIYAT, KDVORAN)
            VALUES (@cariid, @stokid, @tarih, @saat, @miktar, @fiyat, @tutar, ISNULL(@onay, 0), ISNULL(@beklet, 0),
                    ISNULL(@KDVDURUM, 0), ISNULL(@ISKONTO1, 0), ISNULL(@ISKONTO2, 0), ISNULL(@ISKONTO3, 0),
                    ISNULL(@ISKONTO4, 0), ISNULL(@ISKONTO5, 0), @KAMPANYAFIYAT, @ISKONTOLUFIYAT, @KDVORAN);
    END
    ELSE
        UPDATE dbo.KRT_BASKET
        SET TARIH = ISNULL(@tarih, TARIH), SAAT = ISNULL(@saat, SAAT), MIKTAR = ISNULL(@miktar, MIKTAR),
            FIYAT = ISNULL(@fiyat, FIYAT), TUTAR = ISNULL(@tutar, TUTAR), ONAY = ISNULL(@onay, ONAY),
            BEKLET = ISNULL(@beklet, BEKLET), KDVDURUM = ISNULL(@KDVDURUM, KDVDURUM),
            ISKONTO1 = ISNULL(@ISKONTO1, ISKONTO1), ISKONTO2 = ISNULL(@ISKONTO2, ISKONTO2),
            ISKONTO3 = ISNULL(@ISKONTO3, ISKONTO3), ISKONTO4 = ISNULL(@ISKONTO4, ISKONTO4),
            ISKONTO5 = ISNULL(@ISKONTO5, ISKONTO5), KAMPANYAFIYAT = ISNULL(@KAMPANYAFIYAT, KAMPANYAFIYAT),
            ISKONTOLUFIYAT = ISNULL(@ISKONTOLUFIYAT, ISKONTOLUFIYAT), KDVORAN = ISNULL(@KDVORAN, KDVORAN)
        WHERE CARIID = @cariid AND STOKID = @stokid;
    SET @RETURNSTKHARID = (SELECT MIN(ID) FROM dbo.KRT_BASKET WHERE CARIID = @cariid AND STOKID = @stokid);
    COMMIT TRANSACTION;
END;
GO
SET NOEXEC OFF;
GO
