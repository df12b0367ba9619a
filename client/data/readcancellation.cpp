#include "readcancellation.h"

namespace {

thread_local std::shared_ptr<const std::atomic<bool>> current;

} // namespace

ReadCancellation::ReadCancellation(std::shared_ptr<const std::atomic<bool>> flag)
    : m_previous(std::move(current))
{
    current = std::move(flag);
}

ReadCancellation::~ReadCancellation()
{
    current = std::move(m_previous);
}

bool ReadCancellation::requested()
{
    return current && current->load();
}
