#pragma once

#include <QMetaType>
#include <QNetworkReply>
#include <QString>

// How one answer of the release server ended, with what the dealer's administrator needs to
// know about it in Turkish (the "Ayrıntı" of the updater's message).
struct TransferResult
{
    enum class Kind
    {
        Complete,       // a whole 200 answer within its bounds
        HttpStatus,     // the server answered with another status; its page is not read
        NetworkError,   // the connection failed (refused, closed, name unknown, redirects...)
        Truncated,      // the answer ended before all its bytes arrived
        TooLarge,       // more bytes than the answer may have; the transfer was stopped
        Stalled,        // no byte arrived for the stall time
        DeadlinePassed, // the stage did not end within its time
        WriteFailed,    // the bytes could not be kept (the disk refused them)
        Cancelled       // the dealer cancelled the update
    };

    Kind kind = Kind::Complete;
    int httpStatus = 0;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    qint64 received = 0;
    // The bytes the answer should have: its Content-Length, or the size the manifest signs.
    qint64 expected = -1;
    // The limit that was passed: bytes for TooLarge, milliseconds for Stalled and DeadlinePassed.
    qint64 limit = 0;
    QString url;

    bool isComplete() const { return kind == Kind::Complete; }
    // The reason in Turkish, for the line after "Ayrıntı:"; empty for a complete answer.
    QString detail() const;

    // Qt's own error texts are English; the dealer reads these instead.
    static QString networkErrorText(QNetworkReply::NetworkError error);
};

Q_DECLARE_METATYPE(TransferResult)
