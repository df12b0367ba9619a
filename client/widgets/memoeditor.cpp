/*
 * Keeps the whole text in m_text, while the inner line shows only what precedes the first newline
 * and the drop-down edits a copy of everything. Typing in the line updates m_text at once; the
 * drop-down's copy reaches it only through acceptDropDown, which then emits committed.
 */
#include "memoeditor.h"

#include "gridtexts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QToolButton>
#include <QVBoxLayout>

MemoEditor::MemoEditor(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_line = new QLineEdit(this);
    m_line->setFrame(false);
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    // Without this a click on the arrow would take the focus from the line, and the event filter
    // would report that as leaving the editor.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(true);
    layout->addWidget(m_line);
    layout->addWidget(m_button);
    setFocusProxy(m_line);
    m_line->installEventFilter(this);
    // textEdited fires for the user's typing but not for QLineEdit::setText, so filling the line
    // from setText does not write back into m_text.
    connect(m_line, &QLineEdit::textEdited, this, [this](const QString& line) {
        // The line edits the first line only; the rest of the text stays.
        const qsizetype newline = m_text.indexOf(u'\n');
        // The kept tail starts at the newline itself: with "ab\ncd" stored, typing "abx" gives
        // "abx\ncd".
        m_text = newline < 0 ? line : line + m_text.mid(newline);
    });

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::Box);
    auto* popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(2, 2, 2, 2);
    m_memo = new QPlainTextEdit(m_popup);
    popupLayout->addWidget(m_memo);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(GridTexts::text(GridText::ButtonOk), m_popup);
    auto* cancel = new QPushButton(GridTexts::text(GridText::ButtonCancel), m_popup);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(new QSizeGrip(m_popup), 0, Qt::AlignBottom | Qt::AlignRight);
    popupLayout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &MemoEditor::acceptDropDown);
    // Hiding is enough to cancel, since m_text has not been touched; a popup closed by a click
    // outside it drops the edits likewise.
    connect(cancel, &QPushButton::clicked, m_popup, &QWidget::hide);
    connect(m_button, &QToolButton::clicked, this, &MemoEditor::showDropDown);
}

bool MemoEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_line && event->type() == QEvent::FocusOut) {
        // The grid watches the editor, not its inner line: the focus leaving for the drop-down
        // stays inside; leaving for anywhere else reaches the grid as the editor's own.
        QFocusEvent left(QEvent::FocusOut, static_cast<QFocusEvent*>(event)->reason());
        QCoreApplication::sendEvent(this, &left);
    }
    return QWidget::eventFilter(watched, event);
}

void MemoEditor::setText(const QString& text)
{
    m_text = text;
    m_line->setText(text.section(u'\n', 0, 0));
}

QString MemoEditor::text() const
{
    return m_text;
}

bool MemoEditor::isDroppedDown() const
{
    return m_popup->isVisible();
}

void MemoEditor::showDropDown()
{
    // Reloaded at each opening, so edits left from a cancelled drop-down do not come back.
    m_memo->setPlainText(m_text);
    const QPoint below = mapToGlobal(QPoint(0, height()));
    m_popup->resize(qMax(width(), 260), 160);
    QRect geometry(below, m_popup->size());
    if (QScreen* screen = QApplication::screenAt(below)) {
        const QRect available = screen->availableGeometry();
        // Flips the popup above the editor when it would run off the screen: with the editor's top
        // at 1000 and height 24, it would span 1024 to 1183; on a screen ending at 1079 its bottom
        // moves to 1000.
        if (geometry.bottom() > available.bottom())
            geometry.moveBottom(mapToGlobal(QPoint(0, 0)).y());
        if (geometry.right() > available.right())
            geometry.moveRight(available.right());
    }
    m_popup->setGeometry(geometry);
    m_popup->show();
    m_memo->setFocus();
}

void MemoEditor::acceptDropDown()
{
    // The text is stored before the signal goes out, so a slot that calls text() reads the new
    // value.
    setText(m_memo->toPlainText());
    m_popup->hide();
    emit committed();
}
