-- The advertised product @SFIELD (a product id) as a search result row. @carigrupid is the
-- customer id; prices carry the discounts of the customer group @CARIGRUP when it is given,
-- otherwise of the customer's own group (OZELGRUP1).
@carigrupid INTEGER
@SFIELD INTEGER
@CARIGRUP INTEGER
AS
SELECT COALESCE(@CARIGRUP, (SELECT OZELGRUP1 FROM CARI WHERE ID = @carigrupid)) AS "@CARIGRUP";
WITH ARAMA(ID) AS (SELECT ID FROM STOK WHERE ID = @SFIELD)
--include search_result.sql
