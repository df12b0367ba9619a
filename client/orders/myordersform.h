#pragma once

#include "screencontents.h"

#include <QStyle>
#include <QWidget>
#include <functional>

class DataGrid;
class QMenu;
class QToolButton;
class Report;
enum class ReportFormat;

// "Siparişlerim", embedded in the main window's client panel (borderless): the dealer's open
// orders (neither invoiced nor dispatched by the ERP) with their lines one level down, the order
// note and the line notes edited in place, the line note dialog, the report of the focused order
// (preview, print, PDF, Excel 97-2003, Excel (.xlsx)) and putting an earlier order back into the basket.
// Every use of the main window's command shows a fresh instance.
class TMyOrdersForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMyOrdersForm(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);
    ~TMyOrdersForm() override;

    // Commands on the focused order.
    void showReport();
    void printReport();
    void exportPdf();
    void exportExcel();
    void exportXlsx();
    void reorder();
    // "Açıklama-Not Ekleyin" on the focused line.
    void addLineNote();

    DataGrid* grid() const { return m_orders; }
    DataGrid* lineGrid() const { return m_lines; }
    QMenu* lineMenu() const { return m_lineMenu; }
    QMenu* orderMenu() const { return m_orderMenu; }
    QToolButton* previewButton() const { return m_previewButton; }
    QToolButton* pdfButton() const { return m_pdfButton; }
    QToolButton* excelButton() const { return m_excelButton; }
    QToolButton* xlsxButton() const { return m_xlsxButton; }
    QToolButton* printButton() const { return m_printButton; }
    QToolButton* reorderButton() const { return m_reorderButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContents();
    void FormShow();
    void commitPendingNotes();
    // Narrows the orders to the focused one while the step runs, then shows them all again with
    // the same order focused, also when the step fails.
    void forFocusedOrder(const std::function<void()>& step);
    Report orderReport() const;
    // A workbook of the focused order, written to the chosen name: an .xls to exactly that name,
    // an .xlsx with its extension added when the name has none.
    void exportWorkbook(ReportFormat format, const QString& defaultExtension);
    QToolButton* commandButton(const QString& caption, QStyle::StandardPixmap picture, const char* name,
                               const std::function<void()>& command);

    QWidget* m_commands = nullptr;
    DataGrid* m_orders = nullptr;
    DataGrid* m_lines = nullptr;
    QMenu* m_lineMenu = nullptr;
    QMenu* m_orderMenu = nullptr;
    QToolButton* m_previewButton = nullptr;
    QToolButton* m_pdfButton = nullptr;
    QToolButton* m_excelButton = nullptr;
    QToolButton* m_xlsxButton = nullptr;
    QToolButton* m_printButton = nullptr;
    QToolButton* m_reorderButton = nullptr;
};

// Registry reference: the newest instance of the screen.
extern TMyOrdersForm* MyOrdersForm;
