#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// The preferences dialog: the skin of the whole program and the way to the password change.
class TThemeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TThemeForm(QWidget* parent = nullptr);
    ~TThemeForm() override;

    QListWidget* SkinList;
    QPushButton* SifreButton;
    QPushButton* KapatButton;

    void FormShow();
    void SkinListDblClick();
    void KapatClick();
    void SifreClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// Registry reference of the preferences dialog.
extern TThemeForm* ThemeForm;
