SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO
-- The key of the basket: one line per customer and product. 01_tables.sql creates KRT_BASKET with
-- it, but a table of an earlier installation may lack it; the basket procedure's locks then
-- cover the whole table, so that every dealer's basket waits for every other's, and a second
-- line of one product breaks the reads that take one line. The key is added when the table holds
-- no such pair; otherwise the script names how many there are and adds a plain index on the same
-- columns, which keeps the locks on the customer's own lines until the pairs are merged (the
-- query below lists them) and the script is run again.
IF OBJECT_ID(N'dbo.KRT_BASKET', N'U') IS NOT NULL
   AND NOT EXISTS (SELECT 1
                   FROM sys.indexes I
                   WHERE I.object_id = OBJECT_ID(N'dbo.KRT_BASKET') AND I.is_unique = 1
                     AND (SELECT COUNT(*) FROM sys.index_columns C
                          WHERE C.object_id = I.object_id AND C.index_id = I.index_id AND C.is_included_column = 0) = 2
                     AND EXISTS (SELECT 1 FROM sys.index_columns C
                                 WHERE C.object_id = I.object_id AND C.index_id = I.index_id
                                   AND C.column_id = COLUMNPROPERTY(I.object_id, N'CARIID', 'ColumnId'))
                     AND EXISTS (SELECT 1 FROM sys.index_columns C
                                 WHERE C.object_id = I.object_id AND C.index_id = I.index_id
                                   AND C.column_id = COLUMNPROPERTY(I.object_id, N'STOKID', 'ColumnId')))
BEGIN
    DECLARE @PAIRS INT = (SELECT COUNT(*)
                          FROM (SELECT CARIID, STOKID FROM dbo.KRT_BASKET
                                GROUP BY CARIID, STOKID HAVING COUNT(*) > 1) AS D);
    IF @PAIRS = 0
    BEGIN
        CREATE UNIQUE INDEX UQ_KRT_BASKET_SATIR ON dbo.KRT_BASKET (CARIID, STOKID);
        PRINT N'KRT_BASKET: (CARIID, STOKID) anahtarı eklendi.';
    END
    ELSE
    BEGIN
        IF INDEXPROPERTY(OBJECT_ID(N'dbo.KRT_BASKET'), N'IX_KRT_BASKET_SATIR', 'IndexID') IS NULL
            CREATE INDEX IX_KRT_BASKET_SATIR ON dbo.KRT_BASKET (CARIID, STOKID);
        PRINT CONCAT(N'KRT_BASKET: aynı cari ve ürün için birden çok satır: ', @PAIRS,
                     N' çift. Anahtar eklenmedi; satırları birleştirip betiği yeniden çalıştırın:');
        PRINT N'SELECT CARIID, STOKID, COUNT(*) FROM dbo.KRT_BASKET GROUP BY CARIID, STOKID HAVING COUNT(*) > 1;';
    END
END;
GO
