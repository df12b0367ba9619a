#include "processorinformation.h"

// Linux keeps no processor id of its own: the CPUID signature stands for it.
QString ProcessorInformation::systemProcessorId()
{
    return QString();
}
