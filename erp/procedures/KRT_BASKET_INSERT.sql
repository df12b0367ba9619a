-- Writes the basket line of a customer and product: @INSUPD 1 inserts it (or, when the line
-- exists already, overwrites it, so that a customer never has two lines for one product);
-- any other value updates the existing line. An update keeps the stored value of every
-- parameter that is left null. @RETURNSTKHARID returns the line id.
@INSUPD SMALLINT
@cariid INTEGER
@stokid INTEGER
@tarih DATETIME
@saat DATETIME
@miktar DECIMAL(18,6)
@fiyat DECIMAL(18,6)
@tutar DECIMAL(18,6)
@onay INTEGER
@beklet INTEGER
@KDVDURUM BIT
@ISKONTO1 DECIMAL(18,6)
@ISKONTO2 DECIMAL(18,6)
@ISKONTO3 DECIMAL(18,6)
@ISKONTO4 DECIMAL(18,6)
@ISKONTO5 DECIMAL(18,6)
@KAMPANYAFIYAT DECIMAL(18,6)
@ISKONTOLUFIYAT DECIMAL(18,6)
@KDVORAN DECIMAL(18,6)
@RETURNSTKHARID INTEGER OUTPUT
AS
INSERT INTO KRT_BASKET (CARIID, STOKID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET, KDVDURUM,
                        ISKONTO1, ISKONTO2, ISKONTO3, ISKONTO4, ISKONTO5, KAMPANYAFIYAT, ISKONTOLUFIYAT, KDVORAN)
SELECT @cariid, @stokid, datetime(@tarih), datetime(@saat), round(@miktar, 6), round(@fiyat, 6), round(@tutar, 6),
       COALESCE(@onay, 0), COALESCE(@beklet, 0), COALESCE(@KDVDURUM, 0),
       COALESCE(round(@ISKONTO1, 6), 0), COALESCE(round(@ISKONTO2, 6), 0), COALESCE(round(@ISKONTO3, 6), 0),
       COALESCE(round(@ISKONTO4, 6), 0), COALESCE(round(@ISKONTO5, 6), 0),
       round(@KAMPANYAFIYAT, 6), round(@ISKONTOLUFIYAT, 6), round(@KDVORAN, 6)
WHERE @INSUPD = 1
ON CONFLICT (CARIID, STOKID) DO UPDATE SET
    TARIH = excluded.TARIH, SAAT = excluded.SAAT, MIKTAR = excluded.MIKTAR, FIYAT = excluded.FIYAT,
    TUTAR = excluded.TUTAR, ONAY = excluded.ONAY, BEKLET = excluded.BEKLET, KDVDURUM = excluded.KDVDURUM,
    ISKONTO1 = excluded.ISKONTO1, ISKONTO2 = excluded.ISKONTO2, ISKONTO3 = excluded.ISKONTO3,
    ISKONTO4 = excluded.ISKONTO4, ISKONTO5 = excluded.ISKONTO5, KAMPANYAFIYAT = excluded.KAMPANYAFIYAT,
    ISKONTOLUFIYAT = excluded.ISKONTOLUFIYAT, KDVORAN = excluded.KDVORAN;
UPDATE KRT_BASKET SET
    TARIH = COALESCE(datetime(@tarih), TARIH),
    SAAT = COALESCE(datetime(@saat), SAAT),
    MIKTAR = COALESCE(round(@miktar, 6), MIKTAR),
    FIYAT = COALESCE(round(@fiyat, 6), FIYAT),
    TUTAR = COALESCE(round(@tutar, 6), TUTAR),
    ONAY = COALESCE(@onay, ONAY),
    BEKLET = COALESCE(@beklet, BEKLET),
    KDVDURUM = COALESCE(@KDVDURUM, KDVDURUM),
    ISKONTO1 = COALESCE(round(@ISKONTO1, 6), ISKONTO1),
    ISKONTO2 = COALESCE(round(@ISKONTO2, 6), ISKONTO2),
    ISKONTO3 = COALESCE(round(@ISKONTO3, 6), ISKONTO3),
    ISKONTO4 = COALESCE(round(@ISKONTO4, 6), ISKONTO4),
    ISKONTO5 = COALESCE(round(@ISKONTO5, 6), ISKONTO5),
    KAMPANYAFIYAT = COALESCE(round(@KAMPANYAFIYAT, 6), KAMPANYAFIYAT),
    ISKONTOLUFIYAT = COALESCE(round(@ISKONTOLUFIYAT, 6), ISKONTOLUFIYAT),
    KDVORAN = COALESCE(round(@KDVORAN, 6), KDVORAN)
WHERE COALESCE(@INSUPD, 0) <> 1 AND CARIID = @cariid AND STOKID = @stokid;
SELECT (SELECT ID FROM KRT_BASKET WHERE CARIID = @cariid AND STOKID = @stokid) AS "@RETURNSTKHARID";
