#pragma once

// The keyboard's lock state. Under X11 it is read and changed through XKB; on platforms where
// the client cannot reach the keyboard (offscreen, Wayland) nothing is read or changed.
namespace Platform {

enum class CapsLock
{
    On,
    Off,
    Unknown
};

CapsLock capsLockState();

enum class CapsLockSwitch
{
    AlreadyOn,
    SwitchedOn,
    NotPossible
};

// Switches Caps Lock on when it is off.
CapsLockSwitch switchCapsLockOn();

// Switches Caps Lock off when it is on; true when it was on and is off now.
bool switchCapsLockOff();

} // namespace Platform
