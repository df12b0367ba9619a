#pragma once

#include "screencontents.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The password change: the session customer's login password in the ERP's CARI row.
class TSifreDegistir : public QDialog
{
    Q_OBJECT
public:
    explicit TSifreDegistir(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);
    ~TSifreDegistir() override;

    QLineEdit* MevcutEdit = nullptr;
    QLineEdit* YeniEdit = nullptr;
    QLineEdit* TekrarEdit = nullptr;
    QPushButton* OnaylaButton = nullptr;
    QPushButton* IptalButton = nullptr;

    void OnaylaClick();
    void IptalClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildContents();
    void clearBoxes();
};

// Registry reference of the password change dialog.
extern TSifreDegistir* SifreDegistir;
