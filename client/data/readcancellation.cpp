#include "readcancellation.h"

namespace {

// A plain pointer to the innermost cancellation's flag, which that object keeps alive: a
// thread-local with a destructor would be destroyed at the thread's end after MinGW's emulated
// thread-locals have freed its storage.
thread_local const std::atomic<bool>* current = nullptr;

} // namespace

ReadCancellation::ReadCancellation(std::shared_ptr<const std::atomic<bool>> flag)
    : m_flag(std::move(flag)), m_previous(current)
{
    current = m_flag.get();
}

ReadCancellation::~ReadCancellation()
{
    current = m_previous;
}

bool ReadCancellation::requested()
{
    return current && current->load();
}
