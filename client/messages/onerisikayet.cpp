#include "onerisikayet.h"

#include "comingsoon.h"

TOneriSikayet* OneriSikayet = nullptr;

TOneriSikayet::TOneriSikayet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Öneri ve Şikayet"));
    showComingSoon(this);
}
