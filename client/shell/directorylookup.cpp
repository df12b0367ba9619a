#include "directorylookup.h"

#include "connection.h"
#include "databaseerror.h"
#include "installationsettings.h"
#include "readcancellation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace {

std::atomic<int> made{0};
std::atomic<int> open{0};

// What the reading thread and the waiting one share; it lives as long as either holds it.
struct Shared
{
    std::mutex mutex;
    std::condition_variable endedSignal;
    bool done = false;        // the outcome is there
    bool threadEnded = false; // the thread has nothing left to do but return
    DirectoryLookup::Outcome outcome;
    std::optional<QString> driverFailure; // a driver's text, told apart by the waiting thread
    std::atomic<bool> cancelled{false};
};

// The reads given up on: each was told to end (its session shut at once) and is joined once it
// has, at the latest when the application object goes, before the program's static objects do.
class AbandonedReads
{
public:
    static AbandonedReads& instance()
    {
        static AbandonedReads reads;
        return reads;
    }

    void keep(std::thread thread, std::shared_ptr<Shared> shared)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_postRoutineAdded) {
            qAddPostRoutine([] { AbandonedReads::instance().join(std::chrono::seconds(2)); });
            m_postRoutineAdded = true;
        }
        m_reads.push_back({std::move(thread), std::move(shared)});
    }

    bool join(std::chrono::milliseconds bound)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto read = m_reads.begin(); read != m_reads.end();) {
            std::unique_lock<std::mutex> state(read->shared->mutex);
            if (!read->shared->endedSignal.wait_until(state, deadline,
                                                      [&] { return read->shared->threadEnded; })) {
                ++read;
                continue;
            }
            state.unlock();
            read->thread.join();
            read = m_reads.erase(read);
        }
        return m_reads.empty();
    }

private:
    struct Read
    {
        std::thread thread;
        std::shared_ptr<Shared> shared;
    };
    std::mutex m_mutex;
    std::list<Read> m_reads;
    bool m_postRoutineAdded = false;
};

ConnectionFailure failure(ConnectionFailure::Reason reason, const QString& detail)
{
    return ConnectionFailure(ConnectionFailure::Server::Directory, reason, detail);
}

// What the reading thread found: a row, a failure of its own words, or a driver's text.
struct ReadResult
{
    DirectoryLookup::Outcome outcome;
    std::optional<QString> driverFailure;
};

// Runs on the reading thread, which reaches no regular expression and nothing else that keeps a
// thread-local object with a destructor: MinGW's emulated thread-locals free their storage
// before those destructors run at the thread's end, which then call through freed memory. The
// driver's failure text is told apart by the waiting thread for that reason.
ReadResult readNow(const DirectorySettings& settings)
{
    ReadResult result;
    DirectoryLookup::Outcome& outcome = result.outcome;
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
        const ResultTable table = directory.driver().executeFirstRows(DirectoryRow::statement(), {}, 1,
                                                                      settings.loginTimeoutSeconds);
        if (table.rowCount == 0) {
            outcome.failure = failure(ConnectionFailure::Reason::NoDirectoryRow,
                                      QStringLiteral("b2b_connections: CUSTOMER='Velmora Ruv' satırı yok."));
            return result;
        }
        QVariantList values;
        for (const QString& column : DirectoryRow::Columns) {
            const auto at =
                std::find_if(table.columns.cbegin(), table.columns.cend(), [&](const QString& name) {
                    return name.compare(column, Qt::CaseInsensitive) == 0;
                });
            values << (at == table.columns.cend() ? QVariant()
                                                  : table.at(0, int(at - table.columns.cbegin())));
        }
        try {
            outcome.row = DirectoryRow::fromValues(values);
        } catch (const std::runtime_error& error) {
            outcome.failure =
                failure(ConnectionFailure::Reason::UnusableRow, QString::fromUtf8(error.what()));
        }
    } catch (const DatabaseError& error) {
        result.driverFailure = error.message();
    } catch (const std::exception& error) {
        result.driverFailure = QString::fromUtf8(error.what());
    }
    return result;
}

} // namespace

DirectoryLookup::Outcome DirectoryLookup::read(const DirectorySettings& settings,
                                               std::chrono::milliseconds limit,
                                               const std::function<bool()>& stop)
{
    auto shared = std::make_shared<Shared>();
    std::thread reader([shared, settings] {
        {
            const ReadCancellation cancellation(
                std::shared_ptr<const std::atomic<bool>>(shared, &shared->cancelled));
            ReadResult result = readNow(settings);
            const std::lock_guard<std::mutex> lock(shared->mutex);
            shared->outcome = std::move(result.outcome);
            shared->driverFailure = std::move(result.driverFailure);
            shared->done = true;
        }
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->threadEnded = true;
        shared->endedSignal.notify_all();
    });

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

    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->done) {
            Outcome outcome = std::move(shared->outcome);
            if (shared->driverFailure)
                outcome.failure = ConnectionFailure::fromDriverText(ConnectionFailure::Server::Directory,
                                                                    *shared->driverFailure);
            reader.join();
            return outcome;
        }
    }
    // Given up on: its session is shut down at once, wherever it waits, and its row dropped.
    shared->cancelled = true;
    AbandonedReads::instance().keep(std::move(reader), shared);
    Outcome outcome;
    outcome.failure = failure(ConnectionFailure::Reason::TimedOut,
                              QStringLiteral("Dizin sunucusu %1 saniyede yanıt vermedi (%2).")
                                  .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count())
                                  .arg(settings.server));
    return outcome;
}

bool DirectoryLookup::endAbandonedReads(std::chrono::milliseconds bound)
{
    return AbandonedReads::instance().join(bound);
}

int DirectoryLookup::sessionsMade()
{
    return made;
}

int DirectoryLookup::sessionsOpen()
{
    return open;
}
