#include "fbanner.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFBanner* FBanner = nullptr;

namespace {

void centre(QWidget* window)
{
    if (QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace

TFBanner::TFBanner(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    resize(400, 300);
    auto* layout = new QVBoxLayout(this);
    auto* close = new QPushButton(QStringLiteral("X"), this);
    close->setFlat(true);
    close->setFixedSize(75, 57);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Bu ekran yakında"), this), 0, Qt::AlignHCenter);
    layout->addStretch();
    centre(this);
}
