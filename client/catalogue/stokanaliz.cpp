#include "stokanaliz.h"

#include "comingsoon.h"

TStokAnaliz* StokAnaliz = nullptr;

TStokAnaliz::TStokAnaliz(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ürünle İlgili Geçmiş Hareketlerim"));
    showComingSoon(this);
}
