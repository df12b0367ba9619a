-- The picture a dealer previews. ZEP_USERPREVIEW notes in the user rows of customer @CARIID and
-- user slot @SIRANO which file holds the picture of product @STOKID: the picture named
-- @PROGRAM_ADI when the product has one of that name, otherwise its first picture, or none. A
-- slot without a row gets one. VW_B2B_SON_RESIM gives each user row with that picture in
-- LASTIMAGE, read from the ERP's DOSYA: previewing a picture writes a number into KRT_B2BUSERS,
-- never a copy of the picture (a logged write of a large value into the ERP's database). Where an
-- ERP's own ZEP_USERPREVIEW still copies the picture into KRT_B2BUSERS.LASTIMAGE, the view shows
-- that copy. The client reads the view; the role needs no right on DOSYA, which the view reaches
-- through its owner.
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO

-- An ERP that has dbo.VW_B2B_SON_RESIM or dbo.ZEP_USERPREVIEW already keeps its own, unless the
-- administrator names it in B2B_REPLACE (see README.md).
IF OBJECT_ID(N'dbo.VW_B2B_SON_RESIM') IS NOT NULL AND N'$(B2B_REPLACE)' <> N'*'
   AND CHARINDEX(N',VW_B2B_SON_RESIM,', N',' + REPLACE(N'$(B2B_REPLACE)', N' ', N'') + N',') = 0
BEGIN
    PRINT N'dbo.VW_B2B_SON_RESIM zaten var; değiştirilmedi.';
    SET NOEXEC ON;
END;
GO
-- A view, unlike a procedure, is not made over a missing table: without the ERP's DOSYA the script
-- goes on without it, and the client shows no product picture.
IF OBJECT_ID(N'dbo.DOSYA') IS NULL
BEGIN
    PRINT N'dbo.DOSYA yok; dbo.VW_B2B_SON_RESIM yapılmadı: ürün resimleri gösterilmez.';
    SET NOEXEC ON;
END;
GO
CREATE OR ALTER VIEW dbo.VW_B2B_SON_RESIM
AS
SELECT U.ID, U.CARIID, U.SIRANO, COALESCE(D.ICERIK, U.LASTIMAGE) AS LASTIMAGE
FROM dbo.KRT_B2BUSERS U
LEFT JOIN dbo.DOSYA D ON D.ID = U.LASTDOSYAID;
GO
SET NOEXEC OFF;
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
    -- The file's number, not its content: LASTIMAGE is emptied once, for a row of a release that
    -- copied the picture there.
    UPDATE dbo.KRT_B2BUSERS
    SET LASTDOSYAID = (SELECT TOP (1) P.DOSYAID
                       FROM dbo.USER_PROGRAM P
                       WHERE P.RECORDID = @STOKID AND P.PARAMETRE = 1
                       ORDER BY CASE WHEN P.PROGRAM_ADI = @PROGRAM_ADI THEN 0 ELSE 1 END, P.ID),
        LASTIMAGE = NULL
    WHERE CARIID = @CARIID AND SIRANO = @SIRANO;
    COMMIT TRANSACTION;
END;
GO
SET NOEXEC OFF;
GO
