-- Several words: a product is found when every non-empty word matches it the way stoksearch
-- matches its one text (start of code, OEM numbers or manufacturer's code, or inside the name).
-- All words empty finds nothing. At most 1000 products.
@carigrupid INTEGER
@SFIELD1 VARCHAR(200)
@SFIELD2 VARCHAR(200)
@SFIELD3 VARCHAR(200)
@SFIELD4 VARCHAR(200)
@SFIELD5 VARCHAR(200)
@SFIELD6 VARCHAR(200)
@SFIELD7 VARCHAR(200)
@SFIELD8 VARCHAR(200)
@SFIELD9 VARCHAR(200)
@SFIELD10 VARCHAR(200)
@CARIGRUP INTEGER
AS
SELECT COALESCE(@CARIGRUP, (SELECT OZELGRUP1 FROM CARI WHERE ID = @carigrupid)) AS "@CARIGRUP";
WITH KELIME(W) AS MATERIALIZED (
    SELECT DISTINCT TR_UPPER(TRIM(column1))
    FROM (VALUES (@SFIELD1), (@SFIELD2), (@SFIELD3), (@SFIELD4), (@SFIELD5),
                 (@SFIELD6), (@SFIELD7), (@SFIELD8), (@SFIELD9), (@SFIELD10))
    WHERE TRIM(column1) <> ''),
ARAMA(ID) AS (
    SELECT S.ID FROM STOK S
    WHERE EXISTS (SELECT 1 FROM KELIME)
      AND NOT EXISTS (
          SELECT 1 FROM KELIME K
          WHERE NOT COALESCE(instr(S.ADI, K.W) > 0
                              OR substr(S.KOD, 1, length(K.W)) = K.W
                              OR substr(S.OZELALAN1, 1, length(K.W)) = K.W
                              OR substr(S.OZELALAN6, 1, length(K.W)) = K.W
                              OR substr(S.OZELALAN2, 1, length(K.W)) = K.W, 0))
    LIMIT 1000)
--include search_result.sql
