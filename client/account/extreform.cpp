#include "extreform.h"

#include <QLabel>
#include <QVBoxLayout>

TExtreForm* ExtreForm = nullptr;

TExtreForm::TExtreForm(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* title = new QLabel(QStringLiteral("Cari Hesap Ekstresi"), this);
    QFont font = title->font();
    font.setBold(true);
    font.setPixelSize(18);
    title->setFont(font);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Bu ekran yakında"), this), 0, Qt::AlignHCenter);
    layout->addStretch();
}
