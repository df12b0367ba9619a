#pragma once

#include "reportexport.h"
#include "screencontents.h"

#include <QDate>
#include <QWidget>

class DataGrid;
class DataSource;
class Dataset;
class QDateEdit;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;

// "Cari Hesap Ekstresi": the signed-in dealer's statement of account between two dates, one row
// per document with a running balance in TL, an optional carry-forward row (" Nakli Yekün"), the
// year's invoice total in the status bar, the lines of a domestic sales invoice on "Detaylar",
// and the statement as PDF, Excel 97-2003 or Excel (.xlsx), with or without the invoice lines.
//
// Embedded in the main window's client panel (borderless); a new instance for every use.
class TExtreForm : public QWidget
{
    Q_OBJECT
public:
    explicit TExtreForm(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);
    ~TExtreForm() override;

    // The statement rows as the grid and the reports see them, the invoice lines of the current
    // row, and their data links.
    Dataset* EkstreTL;
    Dataset* FatHarEkstre;
    DataSource* EkstreTLDS;
    DataSource* FatHarEkstreDs;

    // 1 January of today's year and today, into the date boxes.
    void applyOpeningDefaults(const QDate& today);

    // The listing: connection check, ZEP_EKSTRE for the dates and currency, the carry-forward
    // filter, columns sized to their content, then the year's invoice total in the status bar.
    void SorgulaClick();
    // A row's "Detaylar" button: the invoice detail dialog for a domestic sales invoice.
    void DetaylarClick(int datasetRow);
    // F11: the marker "G" that makes the next listing ask for the currency "TL2".
    void toggleCurrencyMarker();
    QString currencyCode() const;
    // The export commands of the "PDF", "Excel" and "Excel (.xlsx)" buttons.
    void exportStatement(ReportFormat format, bool withInvoiceLines);

    // Invoice lines follow the current statement row while linked.
    void linkInvoiceLines();
    void unlinkInvoiceLines();

    QDateEdit* startDateBox() const { return m_start; }
    QDateEdit* endDateBox() const { return m_end; }
    QPushButton* listButton() const { return m_list; }
    QToolButton* pdfButton() const { return m_pdf; }
    QToolButton* excelButton() const { return m_excel; }
    QToolButton* xlsxButton() const { return m_xlsx; }
    QLabel* currencyMarker() const { return m_marker; }
    QLabel* statusText() const { return m_statusText; }
    DataGrid* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void fitColumns();
    void setCarryForwardFilter();
    void showInvoiceTotal();

    Dataset* MasterQ;
    Dataset* Hesapla;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QPushButton* m_list = nullptr;
    QToolButton* m_pdf = nullptr;
    QToolButton* m_excel = nullptr;
    QToolButton* m_xlsx = nullptr;
    QLabel* m_marker = nullptr;
    QLabel* m_statusText = nullptr;
    QStatusBar* m_status = nullptr;
    DataGrid* m_grid = nullptr;
};

// Registry reference: the newest instance of the screen.
extern TExtreForm* ExtreForm;
