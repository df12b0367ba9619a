-- The advertised product @SFIELD (a product id) as a search result row. @carigrupid is the
-- customer id, or a customer group when it is no customer id.
CREATE OR ALTER PROCEDURE dbo.reklamsearch
    @carigrupid INT,
    @SFIELD INT,
    @CARIGRUP INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    SET @CARIGRUP = ISNULL((SELECT OZELGRUP1 FROM dbo.CARI WHERE ID = @carigrupid), @carigrupid);
    SELECT R.* FROM dbo.B2B_ARAMA_SONUCU(@CARIGRUP) R
    WHERE R.ID = @SFIELD
    ORDER BY R.KOD, R.ID;
END;
GO
