#include "delayedlibrary.h"

#include <dlfcn.h>

void* DelayedLibrary::load() const
{
    // Local: its names do not mix with the program's or another library's.
    return dlopen(m_fileName, RTLD_NOW | RTLD_LOCAL);
}

void* DelayedLibrary::find(void* library, const char* name)
{
    return dlsym(library, name);
}

std::string DelayedLibrary::shownName() const
{
    return m_fileName;
}
