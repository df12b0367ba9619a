#pragma once

#include "screencontents.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The compose and read dialog "Şikayet - Öneri": composing shows only the dealer's box "İletiniz"
// (subject and body, 410 wide); reading shows the message and, beside it, "Yetkilinin Cevabı"
// (830 wide). One instance, created at start-up and prepared by the message list before each
// showing.
class TSO_Yaz : public QDialog
{
    Q_OBJECT
public:
    explicit TSO_Yaz(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);
    ~TSO_Yaz() override;

    static constexpr int ComposeWidth = 410;
    static constexpr int ReadWidth = 830;

    // Empty, writable editors. Both preparations build the controls of an instance made at
    // start-up.
    void prepareCompose();
    // A sent message with its reply, nothing editable.
    void prepareRead(const QString& subject, const QString& body, const QString& reply);
    bool isComposing() const { return m_composing; }

    QString subject() const;
    // The body as typed, lines separated by CR LF (a line break counts as two characters).
    QString body() const;

    // What keeps a typed message from being sent, as the dealer is told; empty when it may go.
    static QString compositionProblem(const QString& subject, const QString& body);

    QGroupBox* IletinizBox = nullptr;
    QGroupBox* CevapBox = nullptr;
    QLineEdit* KonuEdit = nullptr;
    QPlainTextEdit* DetayMemo = nullptr;
    QPlainTextEdit* CevapMemo = nullptr;
    QPushButton* OnaylaButton = nullptr;
    QPushButton* VazgecButton = nullptr;

    void OnaylaClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContents();
    void setDialogWidth(int width);

    bool m_composing = true;
};

// Registry reference: the newest instance of the screen.
extern TSO_Yaz* SO_Yaz;
