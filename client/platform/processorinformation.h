#pragma once

#include <QString>
#include <cstdint>

// The processor id that identifies a dealer's computer in the user table. On Windows it is what
// WMI reports as Win32_Processor.ProcessorId. Where the system reports none, on x86 it is the
// CPUID signature as WMI forms it: leaf 1, EDX then EAX, as 16 upper-case hex digits; elsewhere
// a stable 16-digit value derived from the machine's id.
class ProcessorInformation
{
public:
    virtual ~ProcessorInformation() = default;
    // Reads the processor's identity; the id is valid after this.
    virtual void activate();
    virtual QString processorId() const { return m_processorId; }

    static QString formatSignature(std::uint32_t edx, std::uint32_t eax);
    static QString readProcessorId();

protected:
    QString m_processorId;

private:
    // The operating system's own report of the id; empty where it has none.
    static QString systemProcessorId();
};
