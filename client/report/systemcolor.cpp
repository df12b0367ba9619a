/*
 * Maps each named colour to a role of the application's palette, read anew at every call; a value
 * outside the enumeration gets the window colour.
 */
#include "systemcolor.h"

#include <QGuiApplication>
#include <QPalette>

QColor systemColor(SystemColor color)
{
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
    case SystemColor::ScrollBar:
        return palette.color(QPalette::Active, QPalette::Button);
    case SystemColor::ActiveCaption:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case SystemColor::InactiveCaptionGradient:
        return palette.color(QPalette::Active, QPalette::AlternateBase);
    }
    return palette.color(QPalette::Window);
}
