/*
 * Maps an origin to the dataset whose current row holds the product and to the field that carries
 * its id. Nothing is cached, so the answers follow the dataset as it moves, opens or closes.
 */
#include "productsource.h"

#include "searchform.h"
#include "tdm.h"

ProductSource ProductSource::forOrigin(ProductOrigin origin)
{
    const QString productId = QStringLiteral("ID");
    if (!DM)
        return ProductSource(nullptr, productId);
    switch (origin) {
    case ProductOrigin::Campaign:
        return ProductSource(DM->FirsatUrunleri, productId);
    case ProductOrigin::Advertisement:
        return ProductSource(DM->reklamurun, productId);
    case ProductOrigin::Basket:
        return ProductSource(DM->BasketGet, QStringLiteral("STOKID"));
    case ProductOrigin::Search:
        break;
    }
    // A search screen that is gone leaves its last one-word search in TESTARA.
    return ProductSource(SearchForm ? SearchForm->activeResultSet() : DM->TESTARA, productId);
}

bool ProductSource::hasProduct() const
{
    return m_rows && m_rows->isOpen() && !m_rows->isEmpty();
}

int ProductSource::productId() const
{
    // Without a current row the id is 0, so callers may ask without testing first.
    return hasProduct() ? m_rows->field(m_idField).asInteger() : 0;
}
