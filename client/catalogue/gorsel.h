#pragma once

#include <QDialog>

// Modal dialog "Ürüne Ait Görsel". Placeholder until the screen is built: the
// registry reference, the creation order and the embedding already treat it as the real screen.
class TGorsel : public QDialog
{
    Q_OBJECT
public:
    explicit TGorsel(QWidget* parent = nullptr);

    // The opener's mode text ("SEARCH", "FIRSAT", "SEPET"): whose current row the dialog shows.
    QString mode;
};

// Registry reference: the newest instance of the screen.
extern TGorsel* Gorsel;
