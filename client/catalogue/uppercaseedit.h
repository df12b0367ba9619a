#pragma once

#include <QLineEdit>

// A text box that holds its text in upper case with the Turkish rules ("i" becomes "İ", "ı"
// becomes "I"), whether the text was typed or pasted. With swallowEnter set, Enter inserts
// nothing and emits enterPressed.
class UpperCaseEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit UpperCaseEdit(QWidget* parent = nullptr);

    void setSwallowEnter(bool swallow) { m_swallowEnter = swallow; }

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_swallowEnter = false;
};
