#include "directorylookup.h"

#include "connection.h"
#include "databaseerror.h"
#include "installationsettings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace {

std::atomic<int> made{0};
std::atomic<int> open{0};

// What the reading thread and the waiting one share; it lives as long as either holds it.
struct Shared
{
    std::mutex mutex;
    bool done = false;
    DirectoryLookup::Outcome outcome;
};

ConnectionFailure failure(ConnectionFailure::Reason reason, const QString& detail)
{
    return ConnectionFailure(ConnectionFailure::Server::Directory, reason, detail);
}

DirectoryLookup::Outcome readNow(const DirectorySettings& settings)
{
    DirectoryLookup::Outcome outcome;
    try {
        Connection directory(QStringLiteral("DirectoryConnection"));
        directory.setReopenAfterDisconnect(false);
        directory.setEngineRoute(settings.route());
        directory.setConnectionString(settings.connectionString());
        directory.open();
        ++made;
        ++open;
        const auto closing = qScopeGuard([&directory] {
            directory.close();
            --open;
        });
        const ResultTable table =
            directory.driver().execute(DirectoryRow::statement(), {}, settings.loginTimeoutSeconds);
        if (table.rowCount == 0) {
            outcome.failure = failure(ConnectionFailure::Reason::NoDirectoryRow,
                                      QStringLiteral("b2b_connections: CUSTOMER='Velmora Ruv' satırı yok."));
            return outcome;
        }
        QVariantList values;
        for (const QString& column : DirectoryRow::Columns) {
            const int at = int(table.columns.indexOf(QRegularExpression(
                QRegularExpression::anchoredPattern(column), QRegularExpression::CaseInsensitiveOption)));
            values << (at < 0 ? QVariant() : table.at(0, at));
        }
        try {
            outcome.row = DirectoryRow::fromValues(values);
        } catch (const std::runtime_error& error) {
            outcome.failure =
                failure(ConnectionFailure::Reason::UnusableRow, QString::fromUtf8(error.what()));
        }
    } catch (const DatabaseError& error) {
        outcome.failure =
            ConnectionFailure::fromDriverText(ConnectionFailure::Server::Directory, error.message());
    } catch (const std::exception& error) {
        outcome.failure = ConnectionFailure::fromDriverText(ConnectionFailure::Server::Directory,
                                                            QString::fromUtf8(error.what()));
    }
    return outcome;
}

} // namespace

DirectoryLookup::Outcome DirectoryLookup::read(const DirectorySettings& settings,
                                               std::chrono::milliseconds limit,
                                               const std::function<bool()>& stop)
{
    auto shared = std::make_shared<Shared>();
    std::thread([shared, settings] {
        Outcome outcome = readNow(settings);
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->outcome = std::move(outcome);
        shared->done = true;
    }).detach();

    // A short poll rather than a signal from the thread: the thread may outlive this call and
    // every object of the login, and then must reach nothing but what it shares.
    QEventLoop wait;
    QTimer poll;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        {
            const std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->done) {
                wait.quit();
                return;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline || (stop && stop())) {
            wait.quit();
        }
    });
    poll.start(10);
    wait.exec();

    const std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->done)
        return std::move(shared->outcome);
    Outcome outcome;
    outcome.failure = failure(ConnectionFailure::Reason::TimedOut,
                              QStringLiteral("Dizin sunucusu %1 saniyede yanıt vermedi (%2).")
                                  .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count())
                                  .arg(settings.server));
    return outcome;
}

int DirectoryLookup::sessionsMade()
{
    return made;
}

int DirectoryLookup::sessionsOpen()
{
    return open;
}
