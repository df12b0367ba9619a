#include "processorinformation.h"

#include <QCryptographicHash>
#include <QSysInfo>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define B2B_HAVE_CPUID 1
#endif

void ProcessorInformation::activate()
{
    m_processorId = readProcessorId();
}

QString ProcessorInformation::formatSignature(std::uint32_t edx, std::uint32_t eax)
{
    // Zero padding keeps both halves eight digits wide: edx 0x1 and eax 0x2 give
    // "0000000100000002".
    return QStringLiteral("%1%2")
        .arg(edx, 8, 16, QLatin1Char('0'))
        .arg(eax, 8, 16, QLatin1Char('0'))
        .toUpper();
}

QString ProcessorInformation::readProcessorId()
{
    const QString reported = systemProcessorId().trimmed();
    if (!reported.isEmpty())
        return reported;
#ifdef B2B_HAVE_CPUID
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return formatSignature(edx, eax);
#endif
    // No CPUID: the machine's own id, which stays the same across restarts, as 16 hex digits.
    QByteArray machine = QSysInfo::machineUniqueId();
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(machine, QCryptographicHash::Sha256).toHex().left(16))
        .toUpper();
}
