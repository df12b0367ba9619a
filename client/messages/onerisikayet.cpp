#include "onerisikayet.h"

#include <QLabel>
#include <QVBoxLayout>

TOneriSikayet* OneriSikayet = nullptr;

TOneriSikayet::TOneriSikayet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Öneri ve Şikayet"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Bu ekran yakında"), this), 0, Qt::AlignHCenter);
    layout->addStretch();
}
