#include "gorsel.h"

#include <QLabel>
#include <QVBoxLayout>

TGorsel* Gorsel = nullptr;

TGorsel::TGorsel(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ürüne Ait Görsel"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Bu ekran yakında"), this), 0, Qt::AlignHCenter);
    layout->addStretch();
}
