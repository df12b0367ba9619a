#pragma once

#include "productorigin.h"

#include <QString>

class Dataset;

// The row whose product a shared catalogue dialog shows, named by the origin its opener sets. The
// row is not copied: the dialog reads the dataset's current row when it needs it.
class ProductSource
{
public:
    static ProductSource forOrigin(ProductOrigin origin);

    // The dataset of the mode; null without a data module.
    Dataset* rows() const { return m_rows; }
    // The dataset is open and has a current row.
    bool hasProduct() const;
    // The product id of the current row: ID of a product row, STOKID of a basket line.
    int productId() const;

private:
    ProductSource(Dataset* rows, const QString& idField) : m_rows(rows), m_idField(idField) {}

    Dataset* m_rows;
    QString m_idField;
};
