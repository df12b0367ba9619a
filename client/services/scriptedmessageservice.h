/*
 * Stands in for the interactive message service from construction to destruction, so code that
 * calls Messages() reaches it without being told. Each call first appends an entry to one shared
 * list, in call order, and then takes its answer from the queue of its own kind. A test therefore
 * queues its answers before it runs the action and reads the list afterwards.
 */
#pragma once

#include "messageservice.h"

#include <QQueue>
#include <QStringList>
#include <optional>

// A message service for tests: records every text it is shown and gives scripted answers.
// Unscripted confirmations answer Yes; unscripted prompts answer their default text.
class ScriptedMessageService : public MessageService
{
public:
    struct Shown
    {
        // A failure box also has the kind "error"; only its detail tells it apart from a plain
        // one.
        QString kind; // "message", "box", "confirm", "input", "save", "open", "error"
        // The prompt for "input", the file filter for "save" and "open".
        QString text;
        QString caption;
        Icon icon = Icon::None;
        QString detail; // of a failure box
    };

    ScriptedMessageService() { MessageService::setInstance(this); }
    // Goes back to the unattended service, not to one installed earlier, so two of these must not
    // overlap.
    ~ScriptedMessageService() override { MessageService::setInstance(nullptr); }

    // Answers are used once, oldest first: after a single answerConfirm(false), the first confirm
    // gives false and the second true.
    void answerConfirm(bool yes) { m_confirmAnswers.enqueue(yes); }
    void answerInput(const QString& text) { m_inputAnswers.enqueue(text); }
    void answerInputCancelled() { m_inputAnswers.enqueue(std::nullopt); }
    void answerSave(const QString& path) { m_saveAnswers.enqueue(path); }
    void answerOpen(const QString& path) { m_openAnswers.enqueue(path); }

    QList<Shown> shown;
    QStringList texts() const
    {
        QStringList all;
        for (const Shown& s : shown)
            all << s.text;
        return all;
    }
    QString lastText() const { return shown.isEmpty() ? QString() : shown.constLast().text; }
    // Forgets the entries only; queued answers and lastSaveName stay.
    void clear() { shown.clear(); }

    void showMessage(const QString& text) override
    {
        shown.append({QStringLiteral("message"), text, {}, Icon::None, {}});
    }
    void messageBox(const QString& text, const QString& caption, Icon icon) override
    {
        shown.append({QStringLiteral("box"), text, caption, icon, {}});
    }
    bool confirm(const QString& text, const QString& caption, Icon icon) override
    {
        shown.append({QStringLiteral("confirm"), text, caption, icon, {}});
        return m_confirmAnswers.isEmpty() ? true : m_confirmAnswers.dequeue();
    }
    QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText) override
    {
        shown.append({QStringLiteral("input"), prompt, caption, Icon::None, {}});
        if (m_inputAnswers.isEmpty())
            return defaultText;
        // A cancelled prompt answers its pre-filled text, as the interactive one does.
        return m_inputAnswers.dequeue().value_or(defaultText);
    }
    QString saveFileName(const QString& filter, const QString&, const QString& initialName) override
    {
        shown.append({QStringLiteral("save"), filter, {}, Icon::None, {}});
        lastSaveName = initialName;
        // With nothing queued the dialog counts as cancelled.
        return m_saveAnswers.isEmpty() ? QString() : m_saveAnswers.dequeue();
    }
    void showError(const QString& text) override
    {
        shown.append({QStringLiteral("error"), text, {}, Icon::Error, {}});
    }
    // Overridden because the base version joins the detail to the text; here a test can check each
    // separately.
    void showFailure(const QString& text, const QString& detail) override
    {
        shown.append({QStringLiteral("error"), text, {}, Icon::Error, detail});
    }
    QString openFileName(const QString& filter, const QString&) override
    {
        shown.append({QStringLiteral("open"), filter, {}, Icon::None, {}});
        return m_openAnswers.isEmpty() ? QString() : m_openAnswers.dequeue();
    }
    // The initial file name the last save dialog offered.
    QString lastSaveName;

private:
    QQueue<bool> m_confirmAnswers;
    QQueue<std::optional<QString>> m_inputAnswers;
    QQueue<QString> m_saveAnswers;
    QQueue<QString> m_openAnswers;
};
