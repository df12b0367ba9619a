/*
 * Reports a worker's position in thousandths and stops that worker, once cancelled, by an
 * exception.
 */
#include "readprogress.h"

void ReadProgress::setDone(qint64 done)
{
    if (m_cancelled.load())
        throw ReadCancelled();
    m_done.store(done);
}

int ReadProgress::permille() const
{
    // At least 1, as setTotal() raises anything smaller, so the division below is defined.
    const qint64 total = m_total.load();
    return int(qBound(qint64(0), m_done.load() * 1000 / total, qint64(1000)));
}
