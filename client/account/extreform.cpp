#include "extreform.h"

#include "comingsoon.h"

TExtreForm* ExtreForm = nullptr;

TExtreForm::TExtreForm(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    showComingSoon(this, QStringLiteral("Cari Hesap Ekstresi"));
}
