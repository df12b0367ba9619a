-- The advertised product @SFIELD (a product id) as a search result row. @carigrupid is the
-- customer id, or a customer group when it is no customer id.
@carigrupid INTEGER
@SFIELD INTEGER
@CARIGRUP INTEGER
AS
SELECT COALESCE((SELECT OZELGRUP1 FROM CARI WHERE ID = @carigrupid), @carigrupid) AS "@CARIGRUP";
WITH ARAMA(ID) AS (SELECT ID FROM STOK WHERE ID = @SFIELD)
--include search_result.sql
