#pragma once

#include <QPalette>
#include <QString>

// One look of the whole program: a palette and a style sheet over the Fusion style.
struct Skin
{
    QString name;
    QPalette palette;
    QString styleSheet;
    bool dark = false;
};
