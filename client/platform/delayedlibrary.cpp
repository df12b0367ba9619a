/*
 * Opens a shared library on first need and looks up its functions by name, turning either failure
 * into an exception the user can read. The handle is kept under a mutex so that concurrent first
 * calls share one load, and it is not closed, so addresses already handed out stay valid.
 */
#include "delayedlibrary.h"

#include <QString>
#include <dlfcn.h>

void* DelayedLibrary::handle()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_handle) {
        // Local: its names do not mix with the program's or another library's.
        m_handle = dlopen(m_fileName, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            throw std::runtime_error(QStringLiteral("%1 için gereken %2 kütüphanesi yüklenemedi. Lütfen "
                                                    "programı yeniden kurunuz.")
                                         .arg(QString::fromUtf8(m_purpose), QString::fromUtf8(m_fileName))
                                         .toStdString());
    }
    return m_handle;
}

void* DelayedLibrary::function(const char* name)
{
    void* library = handle();
    void* address = dlsym(library, name);
    // The library can load and still lack a function, so this message names the function as well.
    if (!address)
        throw std::runtime_error(
            QStringLiteral("%1 için gereken %2 kütüphanesi bu sürümüyle kullanılamıyor "
                           "(%3 yok). Lütfen programı yeniden kurunuz.")
                .arg(QString::fromUtf8(m_purpose), QString::fromUtf8(m_fileName), QString::fromUtf8(name))
                .toStdString());
    return address;
}
