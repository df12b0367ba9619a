#include "erpsessionopener.h"

#include "connection.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

namespace {
std::atomic<bool> opening{false};
}

void ErpSessionOpener::open(Connection& erp)
{
    if (erp.isOpen())
        return;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    opening = true;
    std::thread worker([&] {
        try {
            erp.open();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (done)
            wait.quit();
    });
    poll.start(10);
    // Returns at once when the program is ending; the join below then waits out the login.
    wait.exec();
    worker.join();
    opening = false;
    if (failure)
        std::rethrow_exception(failure);
}

bool ErpSessionOpener::isOpening()
{
    return opening;
}
