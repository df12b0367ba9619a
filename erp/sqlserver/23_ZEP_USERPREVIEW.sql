-- Puts the picture of product @STOKID into LASTIMAGE of the user rows of customer @CARIID
-- and user slot @SIRANO: the picture named @PROGRAM_ADI when the product has one of that name,
-- otherwise its first picture, or NULL when it has none. A slot without a row gets one.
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
