/*
 * Lists the messages in B2B_ONERI_SIKAYET and writes replies to them through the SQLite C API.
 * Each call opens its own connection and prepares one statement on it. The connection object is
 * declared before the statement in both functions, so the statement is finalized before its
 * connection closes. SQLite failures leave as DatabaseError.
 */
#include "dealermessageanswer.h"

#include "databaseerror.h"

#include <sqlite3.h>

namespace {

constexpr int ReplyLimit = 500;

// The stand-in file, opened for writing beside a running client (which may hold a lock briefly).
class StandInFile
{
public:
    explicit StandInFile(const QString& path)
    {
        // Without the create flag, a missing file is an error and no empty database appears in its
        // place.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const QString message =
                m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("bellek yok");
            // A failed open can still hand back a handle. It is closed here because the destructor
            // does not run when a constructor throws, and after the message was copied, since that
            // text belongs to the handle.
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DatabaseError(QStringLiteral("Veritabanı açılamadı: %1 (%2)").arg(path, message));
        }
        sqlite3_busy_timeout(m_db, 15000);
    }
    ~StandInFile() { sqlite3_close(m_db); }
    StandInFile(const StandInFile&) = delete;
    StandInFile& operator=(const StandInFile&) = delete;

    // The caller owns the returned statement and must finalize it.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail();
        return statement;
    }
    void step(sqlite3_stmt* statement, int expected)
    {
        if (sqlite3_step(statement) != expected)
            fail();
    }
    int changes() const { return sqlite3_changes(m_db); }
    [[noreturn]] void fail() const { throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db))); }

private:
    sqlite3* m_db = nullptr;
};

// Finalizes a prepared statement whichever way the work ends.
struct Statement
{
    sqlite3_stmt* handle;
    ~Statement() { sqlite3_finalize(handle); }
};

QString text(sqlite3_stmt* statement, int column)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return bytes ? QString::fromUtf8(bytes) : QString();
}

} // namespace

QList<DealerMessageRow> dealerMessages(const QString& path)
{
    StandInFile file(path);
    Statement rows{file.prepare("SELECT ID, USERNAME, TARIHSAAT, BASLIK, COALESCE(CEVAP, ''), ISNEW "
                                "FROM B2B_ONERI_SIKAYET ORDER BY TARIHSAAT, ID")};
    QList<DealerMessageRow> list;
    int rc;
    while ((rc = sqlite3_step(rows.handle)) == SQLITE_ROW) {
        DealerMessageRow row;
        row.id = sqlite3_column_int(rows.handle, 0);
        row.dealer = text(rows.handle, 1);
        row.sentAt = text(rows.handle, 2);
        row.subject = text(rows.handle, 3);
        // NULL and '' in CEVAP both count as unanswered.
        row.answered = !text(rows.handle, 4).isEmpty();
        row.flagged = sqlite3_column_int(rows.handle, 5) == 1;
        list.append(row);
    }
    // The loop also ends on an error; throwing here keeps a partly read list from passing as
    // complete.
    if (rc != SQLITE_DONE)
        file.fail();
    return list;
}

void answerDealerMessage(const QString& path, int messageId, const QString& reply)
{
    // Trimming serves this check alone: the reply is stored with its outer spaces, and they count
    // towards the limit.
    if (reply.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Cevap boş olamaz."));
    if (reply.size() > ReplyLimit)
        throw DatabaseError(QStringLiteral("Cevap en fazla %1 karakter olabilir; yazılan cevap %2 karakter.")
                                .arg(ReplyLimit)
                                .arg(reply.size()));
    StandInFile file(path);
    Statement update{file.prepare("UPDATE B2B_ONERI_SIKAYET SET CEVAP = ?, ISNEW = 1 WHERE ID = ?")};
    const QByteArray bytes = reply.toUtf8();
    sqlite3_bind_text(update.handle, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(update.handle, 2, messageId);
    file.step(update.handle, SQLITE_DONE);
    // SQLite counts matched rows even if their values stay the same, so 0 means that no message
    // has this ID.
    if (file.changes() == 0)
        throw DatabaseError(QStringLiteral("%1 numaralı ileti bulunamadı.").arg(messageId));
}
