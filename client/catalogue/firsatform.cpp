#include "firsatform.h"

#include "comingsoon.h"

TFirsatForm* FirsatForm = nullptr;

TFirsatForm::TFirsatForm(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    showComingSoon(this, QStringLiteral("Kampanya"));
}
