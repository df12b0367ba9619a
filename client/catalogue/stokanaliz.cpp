#include "stokanaliz.h"

#include <QLabel>
#include <QVBoxLayout>

TStokAnaliz* StokAnaliz = nullptr;

TStokAnaliz::TStokAnaliz(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ürünle İlgili Geçmiş Hareketlerim"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Bu ekran yakında"), this), 0, Qt::AlignHCenter);
    layout->addStretch();
}
