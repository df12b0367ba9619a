#include "socketwait.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace SocketWait {

int ready(quintptr socket, bool wantRead, bool wantWrite, int milliseconds)
{
#ifdef Q_OS_WIN
    WSAPOLLFD watched{};
    watched.fd = SOCKET(socket);
    watched.events = short((wantRead ? POLLRDNORM : 0) | (wantWrite ? POLLWRNORM : 0));
    if (WSAPoll(&watched, 1, milliseconds) <= 0)
        return 0;
    const short readable = POLLRDNORM, writable = POLLWRNORM;
#else
    pollfd watched{};
    watched.fd = int(socket);
    watched.events = short((wantRead ? POLLIN : 0) | (wantWrite ? POLLOUT : 0));
    int result;
    do
        result = ::poll(&watched, 1, milliseconds);
    while (result < 0 && errno == EINTR);
    if (result <= 0)
        return 0;
    const short readable = POLLIN, writable = POLLOUT;
#endif
    // An error or a hang-up answers whatever was waited for: the next read or write reports it.
    if (watched.revents & (POLLERR | POLLHUP | POLLNVAL))
        return (wantRead ? Readable : 0) | (wantWrite ? Writable : 0);
    return ((watched.revents & readable) ? Readable : 0) | ((watched.revents & writable) ? Writable : 0);
}

void shutDown(quintptr socket)
{
#ifdef Q_OS_WIN
    ::shutdown(SOCKET(socket), SD_BOTH);
#else
    ::shutdown(int(socket), SHUT_RDWR);
#endif
}

} // namespace SocketWait
