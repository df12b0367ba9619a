#include "orderdetailform.h"

#include <QLabel>
#include <QVBoxLayout>

TOrderDetailForm* OrderDetailForm = nullptr;

TOrderDetailForm::TOrderDetailForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Açıklama-Not Ekle"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Bu ekran yakında"), this), 0, Qt::AlignHCenter);
    layout->addStretch();
}
