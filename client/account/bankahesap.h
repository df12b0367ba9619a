#pragma once

#include "screencontents.h"

#include <QDialog>

class DataGrid;
class Dataset;

// "Banka Hesap": the distributor's bank accounts, with the account number or the branch code of a
// row copied to the clipboard from the grid's context menu. Created once at start-up; every
// showing reads the accounts again.
class TBankaHesap : public QDialog
{
    Q_OBJECT
public:
    explicit TBankaHesap(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);

    Dataset* BankaQ;
    DataGrid* grid() const { return m_grid; }

    // The current row's column as text onto the clipboard (empty text when there is none).
    void copyToClipboard(const QString& column);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContents();

    DataGrid* m_grid = nullptr;
};

// Registry reference: the newest instance of the screen.
extern TBankaHesap* BankaHesap;
