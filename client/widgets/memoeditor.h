#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QFrame;

// The drop-down memo cell editor: the first line in place, the whole text in a drop-down with
// OK and Cancel. Committing the drop-down or leaving the cell commits the text: the focus sits
// in the inner line, so the editor tells the grid itself when the focus leaves it.
class MemoEditor : public QWidget
{
    Q_OBJECT
public:
    explicit MemoEditor(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void showDropDown();
    bool isDroppedDown() const;
    QPlainTextEdit* dropDownEditor() const { return m_memo; }

signals:
    void committed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void acceptDropDown();

    QLineEdit* m_line;
    QToolButton* m_button;
    QFrame* m_popup;
    QPlainTextEdit* m_memo;
    QString m_text;
};
