#pragma once

#include <QtGlobal>
#include <atomic>

// Thrown by a reader that finds its reading cancelled; the caller drops what was read.
struct ReadCancelled
{
};

// How far a reader on a worker thread has come through its input, and whether the dealer has
// cancelled it. The reader reports its position; the window's thread reads it and cancels.
class ReadProgress
{
public:
    void setTotal(qint64 total) { m_total.store(qMax<qint64>(total, 1)); }
    // Throws ReadCancelled once the reading is cancelled, so that every reader stops at its
    // next step.
    void setDone(qint64 done);
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    // 0 to 1000.
    int permille() const;

private:
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{1};
    std::atomic<bool> m_cancelled{false};
};
