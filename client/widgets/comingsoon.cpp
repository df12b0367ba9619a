/*
 * Centres an optional bold title and a fixed notice in the screen, between two equal stretches;
 * the screen must not have a layout yet, because Qt refuses a second one.
 */
#include "comingsoon.h"

#include <QLabel>
#include <QVBoxLayout>

void showComingSoon(QWidget* screen, const QString& title)
{
    auto* layout = new QVBoxLayout(screen);
    layout->addStretch();
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, screen);
        QFont font = heading->font();
        font.setBold(true);
        font.setPixelSize(18);
        heading->setFont(font);
        layout->addWidget(heading, 0, Qt::AlignHCenter);
    }
    layout->addWidget(new QLabel(QStringLiteral("Bu ekran yakında"), screen), 0, Qt::AlignHCenter);
    layout->addStretch();
}
