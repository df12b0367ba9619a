#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The password change: the session customer's login password in the ERP's CARI row.
class TSifreDegistir : public QDialog
{
    Q_OBJECT
public:
    explicit TSifreDegistir(QWidget* parent = nullptr);
    ~TSifreDegistir() override;

    QLineEdit* MevcutEdit;
    QLineEdit* YeniEdit;
    QLineEdit* TekrarEdit;
    QPushButton* OnaylaButton;
    QPushButton* IptalButton;

    void OnaylaClick();
    void IptalClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void clearBoxes();
};

// Registry reference of the password change dialog.
extern TSifreDegistir* SifreDegistir;
