#include "startup.h"

#include <QApplication>

namespace {

constexpr char NoSharedMemory[] = "QT_XCB_NO_MITSHM";

// On X11 the window's pixels travel to the display server through its socket, not through shared
// memory. With shared memory every paint over the area sent in the frame before first waits for
// the server to have read it (a round trip), and the advertisement column and the announcement
// strip paint their incoming edge 50 times a second all day: the moving main window costs about
// half as much processor time without it. A full repaint costs more through the socket, but it
// comes only when the dealer does something. A setting of the dealer's own stays as it is.
bool preferSocketTransfer()
{
    if (qEnvironmentVariableIsSet(NoSharedMemory))
        return false;
    qputenv(NoSharedMemory, "1");
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool chosenHere = preferSocketTransfer();
    QApplication application(argc, argv);
    // Read when the connection opened; the programs the client starts choose for themselves.
    if (chosenHere)
        qunsetenv(NoSharedMemory);
    return runClient(application);
}
