#pragma once

#include <QDialog>

// Modal dialog "Öneri ve Şikayet". Placeholder until the screen is built: the
// registry reference, the creation order and the embedding already treat it as the real screen.
class TOneriSikayet : public QDialog
{
    Q_OBJECT
public:
    explicit TOneriSikayet(QWidget* parent = nullptr);
};

// Registry reference: the newest instance of the screen.
extern TOneriSikayet* OneriSikayet;
