#include "stokincele.h"

#include <QLabel>
#include <QVBoxLayout>

TStokIncele* StokIncele = nullptr;

TStokIncele::TStokIncele(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ürün İncele"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Bu ekran yakında"), this), 0, Qt::AlignHCenter);
    layout->addStretch();
}
