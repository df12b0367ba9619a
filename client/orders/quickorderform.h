#pragma once

#include "quickorderinput.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QuickOrderModel;
struct QuickOrderFile;

// "Hızlı Sipariş", embedded in the main window's client panel (borderless): the dealer pastes
// cells from a spreadsheet, types "code quantity" lines or opens a .csv, .xls or .xlsx file; the
// preview shows what every line found, and "Sepete Ekle" puts the found lines into the basket in
// one step. The lines left over can be copied back or saved as .csv, fixed and given again.
class TQuickOrderForm : public QWidget
{
    Q_OBJECT
public:
    // A longer list is refused: nobody orders more lines at once, and the preview stays quick.
    static constexpr int MaximumLines = 20000;

    explicit TQuickOrderForm(QWidget* parent = nullptr);
    ~TQuickOrderForm() override;

    // Commands.
    void check();
    void openFile(const QString& path);
    void chooseFile();
    void addToBasket();
    void copyLeftovers();
    void saveLeftovers();
    void clear();

    QPlainTextEdit* input() const { return m_input; }
    QTableView* preview() const { return m_preview; }
    QuickOrderModel* model() const { return m_model; }
    QComboBox* codeColumn() const { return m_codeColumn; }
    QComboBox* quantityColumn() const { return m_quantityColumn; }
    QCheckBox* headingsBox() const { return m_headings; }
    QLabel* summary() const { return m_summary; }
    // Where the list comes from: the hint, or the file opened with its count of lines.
    QLabel* source() const { return m_source; }
    QPushButton* checkButton() const { return m_checkButton; }
    QPushButton* addButton() const { return m_addButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QuickOrderRows currentRows() const;
    // The file's rows, read on a worker thread; nothing when the dealer cancelled.
    std::optional<QuickOrderFile> readFile(const QString& path);
    void showColumns(const QuickOrderRows& rows, const QuickOrderColumns& columns);
    QuickOrderColumns chosenColumns() const;
    void columnsChanged();
    void updateSummary();
    void fitColumns();
    void warn(const QString& text);

    QPlainTextEdit* m_input;
    QLabel* m_source;
    QWidget* m_columnsRow;
    QCheckBox* m_headings;
    QComboBox* m_codeColumn;
    QComboBox* m_quantityColumn;
    QTableView* m_preview;
    QuickOrderModel* m_model;
    QLabel* m_summary;
    QPushButton* m_checkButton;
    QPushButton* m_addButton;
    QPushButton* m_copyButton;
    QPushButton* m_saveButton;

    // The rows of an opened file; empty when the list is the text of the editor.
    QuickOrderRows m_fileRows;
    QString m_fileName;
    // The rows the column choice was made for.
    QuickOrderRows m_shownRows;
    bool m_fillingColumns = false;
    bool m_obviousColumns = true;
    bool m_reading = false;
};

// Registry reference: the newest instance of the screen.
extern TQuickOrderForm* QuickOrderForm;
