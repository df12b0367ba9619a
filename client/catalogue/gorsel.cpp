#include "gorsel.h"

#include "comingsoon.h"

TGorsel* Gorsel = nullptr;

TGorsel::TGorsel(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ürüne Ait Görsel"));
    showComingSoon(this);
}
