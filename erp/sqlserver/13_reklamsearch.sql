-- The advertised product @SFIELD (a product id) as a search result row. @carigrupid is the
-- customer id; prices carry the discounts of the customer group @CARIGRUP when it is given,
-- otherwise of the customer's own group (OZELGRUP1).
-- An ERP that has dbo.reklamsearch already keeps its own, unless the administrator names it in
-- B2B_REPLACE (see README.md).
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO
IF OBJECT_ID(N'dbo.reklamsearch') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',reklamsearch,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.reklamsearch zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER PROCEDURE dbo.reklamsearch
    @carigrupid INT,
    @SFIELD INT,
    @CARIGRUP INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    IF @CARIGRUP IS NULL
        SET @CARIGRUP = (SELECT OZELGRUP1 FROM dbo.CARI WHERE ID = @carigrupid);
    SELECT R.* FROM dbo.B2B_ARAMA_SONUCU(@CARIGRUP) R
    WHERE R.ID = @SFIELD
    ORDER BY R.KOD, R.ID;
END;
GO
SET NOEXEC OFF;
GO
