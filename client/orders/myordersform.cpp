#include "myordersform.h"

#include "comingsoon.h"

TMyOrdersForm* MyOrdersForm = nullptr;

TMyOrdersForm::TMyOrdersForm(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    showComingSoon(this, QStringLiteral("Siparişlerim"));
}
