#include "uppercaseedit.h"

#include "searchwords.h"

#include <QKeyEvent>
#include <QValidator>

namespace {

// Every change of the text passes here, typed, pasted, dropped or put in by an input method, so
// that the box holds upper case by the Turkish rule however the text arrived.
class TurkishUpperCase : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& text, int& position) const override
    {
        const QString upper = SearchWords::upperTyped(text);
        if (upper != text) {
            // A character may grow ("ß" becomes "SS"); the cursor keeps its place after the
            // change.
            position = qBound(0, position + int(upper.size() - text.size()), int(upper.size()));
            text = upper;
        }
        return Acceptable;
    }
};

} // namespace

UpperCaseEdit::UpperCaseEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TurkishUpperCase(this));
}

void UpperCaseEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_swallowEnter && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        emit enterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
