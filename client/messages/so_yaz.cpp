#include "so_yaz.h"

#include "comingsoon.h"

TSO_Yaz* SO_Yaz = nullptr;

TSO_Yaz::TSO_Yaz(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Şikayet - Öneri"));
    showComingSoon(this);
}
