#pragma once

#include <QtGlobal>

// Waiting on a database session's socket without blocking in the client library, and ending it
// at once. The socket is the system's handle as the library gives it (a descriptor on Unix, a
// SOCKET on Windows).
namespace SocketWait {

enum Readiness
{
    Readable = 1,
    Writable = 2,
};

// Waits at most `milliseconds` until the socket can be read (`wantRead`) or written
// (`wantWrite`); returns what it became, as Readiness bits, and 0 when the time ran out. A socket
// in error or closed by the peer counts as readable, so that the next read reports it.
int ready(quintptr socket, bool wantRead, bool wantWrite, int milliseconds);

// Shuts both directions down: every read and write on the socket fails from now on, and the
// peer sees the session end. The handle stays open for its owner to close.
void shutDown(quintptr socket);

} // namespace SocketWait
