#pragma once

class QApplication;

// The updater's look, "Tablet Light": a light, flat style that the program carries as a
// resource, so it looks the same whatever the desktop theme is.
class TabletLightStyle
{
public:
    static constexpr const char* name = "Tablet Light";

    // Applies the style to the whole application. False when the resource is missing.
    static bool apply(QApplication& application);
};
