#include "orderdetailform.h"

#include "comingsoon.h"

TOrderDetailForm* OrderDetailForm = nullptr;

TOrderDetailForm::TOrderDetailForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Açıklama-Not Ekle"));
    showComingSoon(this);
}
