#include "bankahesap.h"

#include <QLabel>
#include <QVBoxLayout>

TBankaHesap* BankaHesap = nullptr;

TBankaHesap::TBankaHesap(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Banka Hesap"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Bu ekran yakında"), this), 0, Qt::AlignHCenter);
    layout->addStretch();
}
