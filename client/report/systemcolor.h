#pragma once

#include <QColor>

// The desktop colours that report layouts name instead of a fixed colour. They are taken from
// the palette of the skin in use when the report is prepared, so a report matches the program.
enum class SystemColor
{
    ScrollBar,
    ActiveCaption,
    InactiveCaptionGradient
};

QColor systemColor(SystemColor color);
