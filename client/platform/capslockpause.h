#pragma once

// Caps Lock off for as long as the object lives, and on again afterwards if it was on. The
// client keeps Caps Lock on for product codes; where the dealer types something whose case
// matters, such as a path on a case-sensitive file system, the text must arrive as typed.
class CapsLockPause
{
public:
    CapsLockPause();
    ~CapsLockPause();
    CapsLockPause(const CapsLockPause&) = delete;
    CapsLockPause& operator=(const CapsLockPause&) = delete;

private:
    bool m_switchedOff;
};
