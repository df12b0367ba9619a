#pragma once

#include "screencontents.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// The preferences dialog: the skin of the whole program and the way to the password change.
class TThemeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TThemeForm(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);
    ~TThemeForm() override;

    QListWidget* SkinList = nullptr;
    QPushButton* SifreButton = nullptr;
    QPushButton* KapatButton = nullptr;

    void FormShow();
    void SkinListDblClick();
    void KapatClick();
    void SifreClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContents();
};

// Registry reference of the preferences dialog.
extern TThemeForm* ThemeForm;
