#pragma once

#include <QDialog>

// Modal dialog "Şikayet - Öneri". Placeholder until the screen is built: the
// registry reference, the creation order and the embedding already treat it as the real screen.
class TSO_Yaz : public QDialog
{
    Q_OBJECT
public:
    explicit TSO_Yaz(QWidget* parent = nullptr);
};

// Registry reference: the newest instance of the screen.
extern TSO_Yaz* SO_Yaz;
