#pragma once

#include <atomic>
#include <memory>

// How a thread that waits for a database read running on another thread gives it up: it raises
// a flag that it shares with the reading thread, and while a ReadCancellation made with that flag
// lives on the reading thread, the drivers there that wait on the network themselves watch it
// and end their session at once when it is raised (the call then fails with the driver's text
// for a lost connection). Nothing of the reading thread's session is reached from the other one.
class ReadCancellation
{
public:
    explicit ReadCancellation(std::shared_ptr<const std::atomic<bool>> flag);
    ~ReadCancellation();
    ReadCancellation(const ReadCancellation&) = delete;
    ReadCancellation& operator=(const ReadCancellation&) = delete;

    // Whether the read running on this thread has been given up.
    static bool requested();

private:
    std::shared_ptr<const std::atomic<bool>> m_flag;
    const std::atomic<bool>* m_previous;
};
