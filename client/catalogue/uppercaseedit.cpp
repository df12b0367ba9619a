#include "uppercaseedit.h"

#include "searchwords.h"

#include <QKeyEvent>

UpperCaseEdit::UpperCaseEdit(QWidget* parent) : QLineEdit(parent) {}

void UpperCaseEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_swallowEnter) {
            event->accept();
            emit enterPressed();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const bool plainTyping =
        !typed.isEmpty() && typed.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plainTyping && !isReadOnly()) {
        insert(SearchWords::upperTyped(typed));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
