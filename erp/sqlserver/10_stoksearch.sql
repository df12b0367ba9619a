-- One search text, matched (upper-cased the Turkish way) as the start of the product code, of an
-- OEM number or of the manufacturer's code, or anywhere in the name. At most 1000 products.
-- @carigrupid is the customer id; a value that is no customer id is taken as a customer group.
CREATE OR ALTER PROCEDURE dbo.stoksearch
    @carigrupid INT,
    @SFIELD NVARCHAR(200),
    @CARIGRUP INT = NULL,
    @ARANAN NVARCHAR(200) = NULL
AS
BEGIN
    SET NOCOUNT ON;
    SET @CARIGRUP = ISNULL((SELECT OZELGRUP1 FROM dbo.CARI WHERE ID = @carigrupid), @carigrupid);
    SET @ARANAN = UPPER(LTRIM(RTRIM(ISNULL(@SFIELD, N''))) COLLATE Turkish_CI_AS);
    WITH ARAMA (ID) AS (
        SELECT TOP (1000) S.ID FROM dbo.STOK S
        WHERE @ARANAN <> N''
          AND (CHARINDEX(@ARANAN, S.ADI) > 0
               OR LEFT(S.KOD, LEN(@ARANAN)) = @ARANAN
               OR LEFT(S.OZELALAN1, LEN(@ARANAN)) = @ARANAN
               OR LEFT(S.OZELALAN6, LEN(@ARANAN)) = @ARANAN
               OR LEFT(S.OZELALAN2, LEN(@ARANAN)) = @ARANAN))
    SELECT R.* FROM dbo.B2B_ARAMA_SONUCU(@CARIGRUP) R
    WHERE R.ID IN (SELECT ID FROM ARAMA)
    ORDER BY R.KOD, R.ID;
END;
GO
