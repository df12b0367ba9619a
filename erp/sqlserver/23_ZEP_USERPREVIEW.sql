-- Puts the picture of product @STOKID into LASTIMAGE of the user rows of customer @CARIID
-- and user slot @SIRANO: the picture named @PROGRAM_ADI when the product has one of that name,
-- otherwise its first picture, or NULL when it has none. A slot without a row gets one.
-- An ERP that has dbo.ZEP_USERPREVIEW already keeps its own, unless the administrator names it in
-- B2B_REPLACE (see README.md).
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO
IF OBJECT_ID(N'dbo.ZEP_USERPREVIEW') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',ZEP_USERPREVIEW,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.ZEP_USERPREVIEW zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER PROCEDURE dbo.ZEP_USERPREVIEW
    @CARIID INT,
    @SIRANO INT,
    @STOKID INT,
    @PROGRAM_ADI NVARCHAR(255)
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    BEGIN TRANSACTION;
    IF @CARIID IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM dbo.KRT_B2BUSERS WITH (UPDLOCK, HOLDLOCK)
                       WHERE CARIID = @CARIID AND SIRANO = @SIRANO)
        INSERT INTO dbo.KRT_B2BUSERS (CARIID, SIRANO, DURUM) VALUES (@CARIID, @SIRANO, 1);
    UPDATE dbo.KRT_B2BUSERS
    SET LASTIMAGE = (SELECT TOP (1) D.ICERIK
                     FROM dbo.USER_PROGRAM P JOIN dbo.DOSYA D ON D.ID = P.DOSYAID
                     WHERE P.RECORDID = @STOKID AND P.PARAMETRE = 1
                     ORDER BY CASE WHEN P.PROGRAM_ADI = @PROGRAM_ADI THEN 0 ELSE 1 END, P.ID)
    WHERE CARIID = @CARIID AND SIRANO = @SIRANO;
    COMMIT TRANSACTION;
END;
GO
SET NOEXEC OFF;
GO
