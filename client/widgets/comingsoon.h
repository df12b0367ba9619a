#pragma once

#include <QString>

class QWidget;

// Fills a screen that is registered and reachable but not built yet with an honest notice: its
// title (for embedded screens, which have no caption of their own) and "Bu ekran yakında".
void showComingSoon(QWidget* screen, const QString& title = QString());
