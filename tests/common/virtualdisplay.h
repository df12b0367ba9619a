#pragma once

#include <QSize>
#include <QString>
#include <sys/types.h>

// A private X server (Xvfb) of a known screen size, so that a benchmark or a test that needs a
// real keyboard and screen never runs on the developer's own desktop and no window manager or
// compositor takes part. The server ends with the object.
class VirtualDisplay
{
public:
    explicit VirtualDisplay(const QSize& screen);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", for DISPLAY.
    QString name() const { return m_name; }

private:
    pid_t m_server = -1;
    QString m_name;
};
