/*
 * Stands in for the message service for as long as the object lives: the constructor installs it
 * as the instance and the destructor sets the instance to null. Each call is appended to the shown
 * list, and the calls that need a reply then take the oldest answer from their own queue. Answers
 * must therefore be queued before the code under test asks, in the order it will ask.
 */
#pragma once

#include "messageservice.h"

#include <QQueue>
#include <QStringList>

// A message service for tests: records every text it is shown and gives scripted answers.
// Unscripted confirmations answer Yes; unscripted prompts answer their default text.
class ScriptedMessageService : public MessageService
{
public:
    struct Shown
    {
        QString kind; // "message", "box", "confirm", "input", "save", "error"
        // For "input" this is the prompt and for "save" the file filter.
        QString text;
        QString caption;
        Icon icon = Icon::None;
    };

    ScriptedMessageService() { MessageService::setInstance(this); }
    ~ScriptedMessageService() override { MessageService::setInstance(nullptr); }

    void answerConfirm(bool yes) { m_confirmAnswers.enqueue(yes); }
    void answerInput(const QString& text) { m_inputAnswers.enqueue(text); }
    // The null text keeps the cancellation's place among the other input answers, and the flag
    // marks it as a cancellation. Queuing "a" and then a cancellation answers "a" first and the
    // default text second.
    void answerInputCancelled() { m_inputAnswers.enqueue(QString()), m_inputCancelled.enqueue(true); }
    void answerSave(const QString& path) { m_saveAnswers.enqueue(path); }

    QList<Shown> shown;
    QStringList texts() const
    {
        QStringList all;
        for (const Shown& s : shown)
            all << s.text;
        return all;
    }
    QString lastText() const { return shown.isEmpty() ? QString() : shown.constLast().text; }
    // Forgets only what was shown; queued answers stay.
    void clear() { shown.clear(); }

    void showMessage(const QString& text) override { shown.append({QStringLiteral("message"), text, {}, Icon::None}); }
    void messageBox(const QString& text, const QString& caption, Icon icon) override
    {
        shown.append({QStringLiteral("box"), text, caption, icon});
    }
    bool confirm(const QString& text, const QString& caption, Icon icon) override
    {
        shown.append({QStringLiteral("confirm"), text, caption, icon});
        return m_confirmAnswers.isEmpty() ? true : m_confirmAnswers.dequeue();
    }
    QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText) override
    {
        shown.append({QStringLiteral("input"), prompt, caption, Icon::None});
        if (m_inputAnswers.isEmpty())
            return defaultText;
        const QString answer = m_inputAnswers.dequeue();
        // Only a null answer counts as cancelled; a queued empty but non-null text is returned as
        // it is.
        if (!m_inputCancelled.isEmpty() && answer.isNull()) {
            m_inputCancelled.dequeue();
            return defaultText;
        }
        return answer;
    }
    QString saveFileName(const QString& filter, const QString&, const QString&) override
    {
        shown.append({QStringLiteral("save"), filter, {}, Icon::None});
        // Without a scripted path the answer is empty, which PictureControl::saveAs() takes as
        // cancelled.
        return m_saveAnswers.isEmpty() ? QString() : m_saveAnswers.dequeue();
    }
    void showError(const QString& text) override { shown.append({QStringLiteral("error"), text, {}, Icon::Error}); }

private:
    QQueue<bool> m_confirmAnswers;
    QQueue<QString> m_inputAnswers;
    QQueue<bool> m_inputCancelled;
    QQueue<QString> m_saveAnswers;
};
