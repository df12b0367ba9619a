#pragma once

#include <QDialog>

// Modal dialog "Banka Hesap". Placeholder until the screen is built: the
// registry reference, the creation order and the embedding already treat it as the real screen.
class TBankaHesap : public QDialog
{
    Q_OBJECT
public:
    explicit TBankaHesap(QWidget* parent = nullptr);
};

// Registry reference: the newest instance of the screen.
extern TBankaHesap* BankaHesap;
