/*
 * Gives the application one fixed look in layers: the Fusion base style, then a palette, then the
 * style sheet from the resources.
 */
#include "tabletlightstyle.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyleFactory>

bool TabletLightStyle::apply(QApplication& application)
{
    // The style sheet is compiled into the updater's own library, which needs registering.
    Q_INIT_RESOURCE(updater);
    QFile sheet(QStringLiteral(":/styles/tablet-light.qss"));
    // Opened before anything is changed, so a missing sheet leaves the application's look as it
    // was.
    if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    // The application takes ownership of the style.
    if (QStyle* base = QStyleFactory::create(QStringLiteral("Fusion")))
        application.setStyle(base);

    // These colours serve widgets where the sheet names none, in place of those of the desktop
    // theme.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xF5, 0xF6, 0xF7));
    palette.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Button, QColor(0xFA, 0xFA, 0xFA));
    palette.setColor(QPalette::ButtonText, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Highlight, QColor(0x1E, 0x88, 0xE5));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    application.setPalette(palette);

    application.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    application.setProperty("styleName", QString::fromLatin1(name));
    return true;
}
