#pragma once

#include <QWidget>

// Borderless non-modal window shown by the login when banners exist. Placeholder until the
// screen is built: the registry reference, the creation order and the embedding already treat it
// as the real screen.
class TFBanner : public QWidget
{
    Q_OBJECT
public:
    explicit TFBanner(QWidget* parent = nullptr);
};

// Registry reference: the newest instance of the screen.
extern TFBanner* FBanner;
