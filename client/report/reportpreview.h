#pragma once

#include "report.h"
#include "reportexport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class ReportPageView;

// The preview window of a prepared report: the page at a zoom, page navigation, finding a text,
// printing, page set-up (the report is prepared again on the new paper) and export to PDF,
// Excel 97-2003 and Excel (.xlsx).
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    ReportPreview(const Report& report, PreparedReport prepared, QWidget* parent = nullptr);

    // Prepares the report and shows the preview modally.
    static void showReport(const Report& report, QWidget* parent = nullptr);

    const PreparedReport& prepared() const { return m_prepared; }
    int currentPage() const;
    void showPage(int page);
    void setZoom(double zoom);
    // Whole width or whole page of the sheet in the window.
    void fitPageWidth();
    void fitWholePage();
    // Finds the text after the last one found (case-insensitive); false when there is none.
    bool findNext(const QString& text);
    void print();
    void pageSetup();
    void exportTo(ReportFormat format);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateNavigation();
    void zoomChosen(int index);

    Report m_report;
    PreparedReport m_prepared;
    ReportPageView* m_view;
    QScrollArea* m_scroll;
    QSpinBox* m_pageBox;
    QLabel* m_pageCount;
    QComboBox* m_zoomBox;
    QLineEdit* m_findText;
    int m_foundPage = 0;
    int m_foundItem = -1;
};
