#include "bankahesap.h"

#include "comingsoon.h"

TBankaHesap* BankaHesap = nullptr;

TBankaHesap::TBankaHesap(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Banka Hesap"));
    showComingSoon(this);
}
