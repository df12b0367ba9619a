#pragma once

// A COM interface pointer that the holder releases at the end of its scope (Windows only).
template <class T> struct ComObject
{
    T* p = nullptr;
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    ~ComObject()
    {
        if (p)
            p->Release();
    }
    void** out() { return reinterpret_cast<void**>(&p); }
};
