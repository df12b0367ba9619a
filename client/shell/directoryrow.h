#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The distributor's row of the directory table: where its ERP database is and which release of
// the client is current. The row comes from a server the client does not control, so each value
// is checked as it is taken: a text longer than any real setting, a port outside 0-65535 or a
// release that is no number makes the whole row unusable, as if the directory had not answered.
struct DirectoryRow
{
    QString serverIp;
    QString sqlInstance;
    int sqlPort = 0;
    QString sqlData;
    QString sqlUser;
    QString sqlPassword;
    double appVersion = 0;
    QString upUrl;

    // The longest text a setting may have, and the longest download address.
    static constexpr int MaxText = 128;
    static constexpr int MaxAddress = 2048;

    // The columns the bootstrap reads, in the order fromValues() takes them.
    static const QStringList Columns;
    // The one statement of the directory read: the columns above of the distributor's row, each
    // text cut by the server one character past its bound (so that a longer value is seen and
    // refused rather than silently shortened), and one row at most, whatever the table or view
    // behind the name holds. Both directory engines (MySQL, the embedded one) read it as it is.
    static QString statement();

    // Throws std::runtime_error with a Turkish text naming the column that is unusable.
    static DirectoryRow fromValues(const QVariantList& values);

    // "SERVER_IP\SQL_INSTANCE,SQL_PORT".
    QString dataSource() const;
};
