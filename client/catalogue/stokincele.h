#pragma once

#include <QDialog>

// Modal dialog "Ürün İncele". Placeholder until the screen is built: the
// registry reference, the creation order and the embedding already treat it as the real screen.
class TStokIncele : public QDialog
{
    Q_OBJECT
public:
    explicit TStokIncele(QWidget* parent = nullptr);

    // Which screen's row the dialog shows: "SEARCH", "FIRSAT", "REKLAM" or "SEPET".
    QString mode;
};

// Registry reference: the newest instance of the screen.
extern TStokIncele* StokIncele;
