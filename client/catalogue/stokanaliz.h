#pragma once

#include <QDialog>

// Modal dialog "Ürünle İlgili Geçmiş Hareketlerim". Placeholder until the screen is built: the
// registry reference, the creation order and the embedding already treat it as the real screen.
class TStokAnaliz : public QDialog
{
    Q_OBJECT
public:
    explicit TStokAnaliz(QWidget* parent = nullptr);

    // The opener's mode text ("SEARCH", "FIRSAT", "SEPET"): whose current row the dialog shows.
    QString mode;
};

// Registry reference: the newest instance of the screen.
extern TStokAnaliz* StokAnaliz;
