#pragma once

#include <QWidget>

// Embedded in the main window's client panel (borderless). Placeholder until the screen is built: the
// registry reference, the creation order and the embedding already treat it as the real screen.
class TMyOrdersForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMyOrdersForm(QWidget* parent = nullptr);
};

// Registry reference: the newest instance of the screen.
extern TMyOrdersForm* MyOrdersForm;
