#pragma once

#include "screencontents.h"

#include <QDialog>

class DataGrid;
class Dataset;
class QPushButton;
class QTimer;

// The dealer's suggestions and complaints, "Öneri ve Şikayet": a modal dialog opened by the main
// window's "Öneri-Şikayet" command, listing the dealer's messages with the distributor's replies.
// "Yeni İleti" writes a message, "Cevap Görüntüle" reads the focused one with its reply,
// "Yenile" reloads. While the screen is open the list reloads itself every minute, except while
// the compose or read dialog is up. One instance, created at start-up and shown again and again.
class TOneriSikayet : public QDialog
{
    Q_OBJECT
public:
    explicit TOneriSikayet(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);
    ~TOneriSikayet() override;

    QPushButton* YeniIletiButton = nullptr;
    QPushButton* CevapButton = nullptr;
    QPushButton* YenileButton = nullptr;
    DataGrid* Grid = nullptr;
    // The screen's own list of the dealer's messages.
    Dataset* List = nullptr;
    QTimer* RefreshTimer;

    void YeniIletiClick();
    void CevapGoruntuleClick();
    void YenileClick();
    void RefreshTimerTimer();

    // A reply arrived while the screen is open: the list shows it at once, unless the dealer is
    // busy in the compose or read dialog (the list then follows when that closes).
    void showArrivedReply();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildContents();
    void FormShow();
    void reloadList();
    // Shows the compose dialog until the message is written or the dealer gives up; a message
    // that could not be written keeps its text in the dialog for another try.
    void composeAndSend();
    // A reply that arrived while a dialog was up shows in the list once the dialog is closed.
    void followReplyArrivedMeanwhile();

    bool m_replyArrivedMeanwhile = false;
};

// Registry reference: the newest instance of the screen.
extern TOneriSikayet* OneriSikayet;
