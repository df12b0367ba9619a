-- Criteria search. Each parameter may carry one prefixed criterion, in any position:
-- "Marka:" brand name, "Grup:" vehicle model, "Oem1:" first OEM number, "Oem2:" second OEM
-- number, "Oem3:" manufacturer's code, "Kod:" product code, "Ad:" part of the name. Values are
-- trimmed and upper-cased; codes match from their start, the name anywhere, brand and model
-- exactly. A product must meet every criterion given; no criterion finds nothing. At most 1000.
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
@CARIGRUP INTEGER
@MARKA VARCHAR(200)
@MODEL VARCHAR(200)
@OEM1 VARCHAR(200)
@OEM2 VARCHAR(200)
@OEM3 VARCHAR(200)
@KOD VARCHAR(200)
@AD VARCHAR(200)
AS
WITH KRITER(V) AS (
    VALUES (@SFIELD1), (@SFIELD2), (@SFIELD3), (@SFIELD4), (@SFIELD5),
           (@SFIELD6), (@SFIELD7), (@SFIELD8), (@SFIELD9))
SELECT COALESCE(@CARIGRUP, (SELECT OZELGRUP1 FROM CARI WHERE ID = @carigrupid)) AS "@CARIGRUP",
       (SELECT NULLIF(TR_UPPER(TRIM(substr(V, 7))), '') FROM KRITER WHERE substr(V, 1, 6) = 'Marka:') AS "@MARKA",
       (SELECT NULLIF(TR_UPPER(TRIM(substr(V, 6))), '') FROM KRITER WHERE substr(V, 1, 5) = 'Grup:') AS "@MODEL",
       (SELECT NULLIF(TR_UPPER(TRIM(substr(V, 6))), '') FROM KRITER WHERE substr(V, 1, 5) = 'Oem1:') AS "@OEM1",
       (SELECT NULLIF(TR_UPPER(TRIM(substr(V, 6))), '') FROM KRITER WHERE substr(V, 1, 5) = 'Oem2:') AS "@OEM2",
       (SELECT NULLIF(TR_UPPER(TRIM(substr(V, 6))), '') FROM KRITER WHERE substr(V, 1, 5) = 'Oem3:') AS "@OEM3",
       (SELECT NULLIF(TR_UPPER(TRIM(substr(V, 5))), '') FROM KRITER WHERE substr(V, 1, 4) = 'Kod:') AS "@KOD",
       (SELECT NULLIF(TR_UPPER(TRIM(substr(V, 4))), '') FROM KRITER WHERE substr(V, 1, 3) = 'Ad:') AS "@AD";
WITH ARAMA(ID) AS (
    SELECT S.ID FROM STOK S
    WHERE COALESCE(@MARKA, @MODEL, @OEM1, @OEM2, @OEM3, @KOD, @AD) IS NOT NULL
      AND (@MARKA IS NULL OR S.OZELGRUP4 IN (SELECT ID FROM GRUP WHERE TIP = 102 AND IZAH = @MARKA))
      AND (@MODEL IS NULL OR S.OZELGRUP2 IN (SELECT ID FROM GRUP WHERE TIP = 100 AND IZAH = @MODEL))
      AND (@OEM1 IS NULL OR substr(S.OZELALAN1, 1, length(@OEM1)) = @OEM1)
      AND (@OEM2 IS NULL OR substr(S.OZELALAN6, 1, length(@OEM2)) = @OEM2)
      AND (@OEM3 IS NULL OR substr(S.OZELALAN2, 1, length(@OEM3)) = @OEM3)
      AND (@KOD IS NULL OR substr(S.KOD, 1, length(@KOD)) = @KOD)
      AND (@AD IS NULL OR instr(S.ADI, @AD) > 0)
    LIMIT 1000)
--include search_result.sql
