-- An amount after five percent discounts applied one after the other; a rate left NULL counts
-- as 0, an amount left NULL gives NULL.
-- An ERP that has dbo.GET_ISKONTOLU_FIYAT already keeps its own, unless the administrator names it in
-- B2B_REPLACE (see README.md).
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO
IF OBJECT_ID(N'dbo.GET_ISKONTOLU_FIYAT') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',GET_ISKONTOLU_FIYAT,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.GET_ISKONTOLU_FIYAT zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER FUNCTION dbo.GET_ISKONTOLU_FIYAT (
    @TUTAR FLOAT,
    @ISKONTO1 FLOAT,
    @ISKONTO2 FLOAT,
    @ISKONTO3 FLOAT,
    @ISKONTO4 FLOAT,
    @ISKONTO5 FLOAT)
RETURNS FLOAT
AS
BEGIN
    RETURN @TUTAR * (1 - ISNULL(@ISKONTO1, 0) / 100.0) * (1 - ISNULL(@ISKONTO2, 0) / 100.0)
        * (1 - ISNULL(@ISKONTO3, 0) / 100.0) * (1 - ISNULL(@ISKONTO4, 0) / 100.0) * (1 - ISNULL(@ISKONTO5, 0) / 100.0);
END;
GO
SET NOEXEC OFF;
GO
