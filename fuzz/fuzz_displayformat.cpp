// Display-format pictures: the first eight bytes are the value, the rest the format text, rendered
// every way a grid, a label or a report does.
#include "displayformat.h"
#include "fuzzinput.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    double value = 0;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    const QString format = FuzzInput::text(data, size);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    DisplayFormat::formatFloat(format, value, turkish);
    DisplayFormat::formatPrintf(format, value, turkish);
    DisplayFormat::formatDateTime(format, QDateTime(QDate(2026, 12, 15), QTime(14, 5, 9)));
    DisplayFormat::formatValue(format, format, turkish);
    DisplayFormat::toDateTime(format);
    return 0;
}
