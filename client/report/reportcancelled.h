#pragma once

#include <stdexcept>

// The dealer cancelled a report's preparation or export in its progress window.
class ReportCancelled : public std::runtime_error
{
public:
    ReportCancelled() : std::runtime_error("Rapor iptal edildi") {}
};
