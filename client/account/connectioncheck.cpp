/*
 * Probes the ERP connection in a loop that ends by returning on success or by throwing after the
 * last attempt. run() owns the attempts and pauses, and checkOnce() signals failure only through
 * an exception.
 */
#include "connectioncheck.h"

#include "databaseerror.h"
#include "tdm.h"

#include <QEventLoop>
#include <QTimer>

// At least one attempt is made, even for zero or a negative count.
ConnectionCheck::ConnectionCheck(TDM& dm, int attempts, int firstPauseMilliseconds)
    : m_dm(dm), m_attempts(qMax(1, attempts)), m_firstPause(firstPauseMilliseconds)
{
}

void ConnectionCheck::checkOnce()
{
    if (!m_dm.ErpConnection->isOpen())
        m_dm.ErpConnection->open();
    m_dm.bkontrol->close();
    m_dm.bkontrol->setSql(QStringLiteral("SELECT 1"));
    m_dm.bkontrol->open();
}

void ConnectionCheck::run()
{
    int pause = m_firstPause;
    // With 3 attempts and a first pause of 1000 ms, the pauses are 1000 and 2000 ms; the third
    // failure throws without waiting. Exceptions other than DatabaseError leave at once.
    for (int attempt = 1;; ++attempt) {
        try {
            checkOnce();
            return;
        } catch (const DatabaseError& error) {
            if (attempt >= m_attempts)
                throw DatabaseError(
                    QStringLiteral("ERP veritabanına ulaşılamıyor. İnternet bağlantınızı kontrol "
                                   "edip \"Sorgula\" ile tekrar deneyiniz.\n\n") +
                    error.message());
        }
        if (m_notice)
            m_notice(attempt + 1, m_attempts);
        // Wait without spinning: the event loop sleeps until the timer, repainting meanwhile,
        // while the dealer's clicks and keys wait for the listing to end.
        QEventLoop wait;
        QTimer::singleShot(pause, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        pause *= 2;
    }
}
