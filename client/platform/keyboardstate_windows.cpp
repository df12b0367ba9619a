#include "keyboardstate.h"

#include <windows.h>

namespace Platform {

CapsLock capsLockState()
{
    // The low bit of the key's state is its toggle: the lamp on the keyboard.
    return (GetKeyState(VK_CAPITAL) & 1) ? CapsLock::On : CapsLock::Off;
}

namespace {
// A press and a release of the key, as the dealer's own: Windows toggles the lock and its lamp.
bool pressCapsLock()
{
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_CAPITAL;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, keys, sizeof(INPUT)) == 2;
}
} // namespace

CapsLockSwitch switchCapsLockOn()
{
    if (capsLockState() == CapsLock::On)
        return CapsLockSwitch::AlreadyOn;
    return pressCapsLock() ? CapsLockSwitch::SwitchedOn : CapsLockSwitch::NotPossible;
}

bool switchCapsLockOff()
{
    return capsLockState() == CapsLock::On && pressCapsLock();
}

} // namespace Platform
