/*
 * Keeps the result of switching Caps Lock off, so that the destructor switches it on only when
 * that result was true.
 */
#include "capslockpause.h"

#include "keyboardstate.h"

CapsLockPause::CapsLockPause() : m_switchedOff(Platform::switchCapsLockOff()) {}

CapsLockPause::~CapsLockPause()
{
    if (m_switchedOff)
        Platform::switchCapsLockOn();
}
