/*
 * Switches the application's style and palette together and remembers the name of the skin. The
 * design skin is not a Qt style but Fusion with a palette of its own, so its name is added to
 * those of the style factory.
 */
#include "shellskins.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace ShellSkins {

namespace {

// Starts as the design skin's name without applying it; apply must run for the look to follow.
QString& inUse()
{
    static QString name = designSkin();
    return name;
}

QPalette officeWhite()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(255, 255, 255));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::AlternateBase, QColor(243, 243, 243));
    palette.setColor(QPalette::Button, QColor(253, 253, 253));
    palette.setColor(QPalette::Highlight, QColor(43, 87, 154));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(38, 38, 38));
    palette.setColor(QPalette::Text, QColor(38, 38, 38));
    palette.setColor(QPalette::ButtonText, QColor(38, 38, 38));
    return palette;
}

} // namespace

QString designSkin()
{
    return QStringLiteral("Office2013White");
}

QStringList registeredNames()
{
    QStringList names = QStyleFactory::keys();
    names << designSkin();
    names.removeDuplicates();
    return names;
}

QString current()
{
    return inUse();
}

void apply(const QString& name)
{
    // The comparison is case-sensitive: "Fusion" is found, "fusion" is ignored.
    if (!registeredNames().contains(name))
        return;
    if (name == designSkin()) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(officeWhite());
    } else {
        QApplication::setStyle(QStyleFactory::create(name));
        // Replaces the white palette, which would otherwise stay when leaving the design skin.
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    // Recorded last, so an ignored name never becomes the current one.
    inUse() = name;
}

} // namespace ShellSkins
