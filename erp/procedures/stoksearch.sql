-- One search text, matched (upper-cased the Turkish way) as the start of the product code, of an
-- OEM number or of the manufacturer's code, or anywhere in the name. At most 1000 products.
-- @carigrupid is the customer id; prices carry the discounts of the customer group @CARIGRUP when it
-- is given, otherwise of the customer's own group (OZELGRUP1).
@carigrupid INTEGER
@SFIELD VARCHAR(200)
@CARIGRUP INTEGER
@ARANAN VARCHAR(200)
AS
SELECT COALESCE(@CARIGRUP, (SELECT OZELGRUP1 FROM CARI WHERE ID = @carigrupid)) AS "@CARIGRUP",
       TR_UPPER(TRIM(@SFIELD)) AS "@ARANAN";
WITH ARAMA(ID) AS (
    SELECT ID FROM STOK
    WHERE @ARANAN <> ''
      AND (instr(ADI, @ARANAN) > 0
           OR substr(KOD, 1, length(@ARANAN)) = @ARANAN
           OR substr(OZELALAN1, 1, length(@ARANAN)) = @ARANAN
           OR substr(OZELALAN6, 1, length(@ARANAN)) = @ARANAN
           OR substr(OZELALAN2, 1, length(@ARANAN)) = @ARANAN)
    LIMIT 1000)
--include search_result.sql
