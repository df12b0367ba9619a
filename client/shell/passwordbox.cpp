#include "passwordbox.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace {

// The box takes its mask character from the style only when told that the style changed, and
// the style sheet reaches it when it is polished: the box is told again each time it shows.
class MaskRefresh : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QEvent changed(QEvent::StyleChange);
            QApplication::sendEvent(watched, &changed);
        }
        return false;
    }
};

} // namespace

void makePasswordBox(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    box->installEventFilter(new MaskRefresh(box));
}
