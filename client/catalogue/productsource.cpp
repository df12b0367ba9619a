#include "productsource.h"

#include "searchform.h"
#include "tdm.h"

ProductSource ProductSource::forMode(const QString& mode)
{
    const QString productId = QStringLiteral("ID");
    if (!DM)
        return ProductSource(nullptr, productId);
    if (mode == QLatin1String("FIRSAT"))
        return ProductSource(DM->FirsatUrunleri, productId);
    if (mode == QLatin1String("REKLAM"))
        return ProductSource(DM->reklamurun, productId);
    if (mode == QLatin1String("SEPET"))
        return ProductSource(DM->BasketGet, QStringLiteral("STOKID"));
    // A search screen that is gone leaves its last one-word search in TESTARA.
    return ProductSource(SearchForm ? SearchForm->activeResultSet() : DM->TESTARA, productId);
}

bool ProductSource::hasProduct() const
{
    return m_rows && m_rows->isOpen() && !m_rows->isEmpty();
}

int ProductSource::productId() const
{
    return hasProduct() ? m_rows->field(m_idField).asInteger() : 0;
}
