#pragma once

#include <QList>
#include <QString>

// The distributor's side of the dealers' suggestions and complaints in the stand-in: the messages
// as the distributor's staff sees them, and answering one as the staff would (the reply in CEVAP,
// ISNEW = 1 so that the dealer's client raises its alert).
struct DealerMessageRow
{
    int id = 0;
    QString dealer;
    QString sentAt;
    QString subject;
    bool answered = false;
    bool flagged = false;
};

// Every message of every dealer, oldest first. Throws DatabaseError.
QList<DealerMessageRow> dealerMessages(const QString& path);

// Writes the reply to the message and flags it. Throws DatabaseError with a Turkish text when the
// message does not exist or the reply is empty or longer than its 500-character column.
void answerDealerMessage(const QString& path, int messageId, const QString& reply);
