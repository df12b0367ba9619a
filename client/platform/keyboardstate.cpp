#include "keyboardstate.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && QT_CONFIG(xcb)
#include <dlfcn.h>
#define B2B_TRY_XKB 1
#endif

namespace Platform {

#ifdef B2B_TRY_XKB
namespace {

// XKB as libX11 exports it, declared here so that the client needs libX11 only where X11 runs.
struct XkbState
{
    // The library fills this struct by memory layout, so the order and types of the fields must
    // stay as they are, including those not read here.
    unsigned char group;
    unsigned char lockedGroup;
    unsigned short baseGroup;
    unsigned short latchedGroup;
    unsigned char mods;
    unsigned char baseMods;
    unsigned char latchedMods;
    unsigned char lockedMods;
    unsigned char compatState;
    unsigned char grabMods;
    unsigned char compatGrabMods;
    unsigned char lookupMods;
    unsigned char compatLookupMods;
    unsigned short ptrButtons;
};

constexpr unsigned int UseCoreKeyboard = 0x0100;
constexpr unsigned int LockMask = 1u << 1;

using GetState = int (*)(void* display, unsigned int device, XkbState* state);
using LockModifiers = int (*)(void* display, unsigned int device, unsigned int affect, unsigned int values);
using Flush = int (*)(void* display);

struct Xkb
{
    void* display = nullptr;
    GetState getState = nullptr;
    LockModifiers lockModifiers = nullptr;
    Flush flush = nullptr;
    bool usable() const { return display && getState && lockModifiers && flush; }
};

Xkb xkb()
{
    Xkb result;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application || QGuiApplication::platformName() != QLatin1String("xcb"))
        return result;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return result;
    // Being static, the load is tried once and a failure is remembered; the library stays open, so
    // the addresses stay valid.
    static void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return result;
    result.display = x11->display();
    result.getState = reinterpret_cast<GetState>(dlsym(library, "XkbGetState"));
    result.lockModifiers = reinterpret_cast<LockModifiers>(dlsym(library, "XkbLockModifiers"));
    result.flush = reinterpret_cast<Flush>(dlsym(library, "XFlush"));
    return result;
}

} // namespace
#endif

CapsLock capsLockState()
{
#ifdef B2B_TRY_XKB
    const Xkb x = xkb();
    XkbState state{};
    if (x.usable() && x.getState(x.display, UseCoreKeyboard, &state) == 0)
        return (state.lockedMods & LockMask) ? CapsLock::On : CapsLock::Off;
#endif
    return CapsLock::Unknown;
}

namespace {

// Locking or unlocking the modifier is what a Caps Lock press and release does; the indicator
// follows.
bool lockCaps(bool on)
{
#ifdef B2B_TRY_XKB
    const Xkb x = xkb();
    if (x.usable() && x.lockModifiers(x.display, UseCoreKeyboard, LockMask, on ? LockMask : 0)) {
        x.flush(x.display);
        return true;
    }
#else
    Q_UNUSED(on)
#endif
    return false;
}

} // namespace

CapsLockSwitch switchCapsLockOn()
{
    switch (capsLockState()) {
    case CapsLock::On:
        return CapsLockSwitch::AlreadyOn;
    case CapsLock::Unknown:
        return CapsLockSwitch::NotPossible;
    case CapsLock::Off:
        break;
    }
    return lockCaps(true) ? CapsLockSwitch::SwitchedOn : CapsLockSwitch::NotPossible;
}

bool switchCapsLockOff()
{
    return capsLockState() == CapsLock::On && lockCaps(false);
}

} // namespace Platform
