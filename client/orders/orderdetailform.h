#pragma once

#include <QDialog>

// Modal dialog "Açıklama-Not Ekle". Placeholder until the screen is built: the
// registry reference, the creation order and the embedding already treat it as the real screen.
class TOrderDetailForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOrderDetailForm(QWidget* parent = nullptr);
};

// Registry reference: the newest instance of the screen.
extern TOrderDetailForm* OrderDetailForm;
