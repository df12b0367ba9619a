/*
 * Loads a library on first need and finds functions in it, turning either failure into a message
 * for the dealer. The function method goes through handle, which loads under the lock, so threads
 * arriving together load the library once. A failed load leaves m_handle null, and so the next
 * call tries again.
 */
#include "delayedlibrary.h"

#include <QString>
#include <mutex>

namespace {
// One lock for every library: loading is rare, and a lock member would keep the constructor
// from being constant with every thread library.
std::mutex& loadLock()
{
    // Made on first use, so it is ready even for a call during another file's static
    // initialisation.
    static std::mutex lock;
    return lock;
}
} // namespace

void* DelayedLibrary::handle()
{
    const std::lock_guard<std::mutex> lock(loadLock());
    if (!m_handle) {
        m_handle = load();
        if (!m_handle)
            throw std::runtime_error(
                QStringLiteral("%1 için gereken %2 kütüphanesi yüklenemedi. Lütfen "
                               "programı yeniden kurunuz.")
                    .arg(QString::fromUtf8(m_purpose), QString::fromStdString(shownName()))
                    .toStdString());
    }
    return m_handle;
}

void* DelayedLibrary::function(const char* name)
{
    // The lookup runs after handle has released the lock; a handle once set is not changed here.
    void* address = find(handle(), name);
    if (!address)
        throw std::runtime_error(QStringLiteral("%1 için gereken %2 kütüphanesi bu sürümüyle kullanılamıyor "
                                                "(%3 yok). Lütfen programı yeniden kurunuz.")
                                     .arg(QString::fromUtf8(m_purpose), QString::fromStdString(shownName()),
                                          QString::fromUtf8(name))
                                     .toStdString());
    return address;
}
