#pragma once

#include <QWidget>

// Embedded in the main window's client panel (borderless). Placeholder until the screen is built: the
// registry reference, the creation order and the embedding already treat it as the real screen.
class TFirsatForm : public QWidget
{
    Q_OBJECT
public:
    explicit TFirsatForm(QWidget* parent = nullptr);
};

// Registry reference: the newest instance of the screen.
extern TFirsatForm* FirsatForm;
