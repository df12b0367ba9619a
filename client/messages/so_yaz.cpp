#include "so_yaz.h"

#include <QLabel>
#include <QVBoxLayout>

TSO_Yaz* SO_Yaz = nullptr;

TSO_Yaz::TSO_Yaz(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Şikayet - Öneri"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Bu ekran yakında"), this), 0, Qt::AlignHCenter);
    layout->addStretch();
}
