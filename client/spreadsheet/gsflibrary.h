#pragma once

// libgsf's headers come before Qt's: GLib uses the word "signals" that Qt defines.
#include <gsf/gsf-utils.h>

#include <memory>

// A libgsf object the client holds one reference to.
struct GsfUnref
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <class T> using GsfObject = std::unique_ptr<T, GsfUnref>;

// Loads and initialises libgsf once, before its first use. Throws std::runtime_error with a
// Turkish text when the library cannot be loaded.
void initialiseGsf();
