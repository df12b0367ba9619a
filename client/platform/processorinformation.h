#pragma once

#include <QString>
#include <cstdint>

// The processor id that identifies a dealer's computer in the user table. On x86 it is the CPUID
// signature as the operating system reports it for ProcessorId: leaf 1, EDX then EAX, as 16
// upper-case hex digits. Elsewhere it is a stable 16-digit value derived from the machine's id.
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
};
