// The dealer's quantity text: the numeric test, then the conversion on Turkish and on C settings.
#include "fuzzinput.h"
#include "quantitytext.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FuzzInput::text(data, size);
    if (!QuantityText::passesNumericTest(text))
        return 0;
    for (const QLocale& locale : {QLocale(QLocale::Turkish, QLocale::Turkey), QLocale::c()}) {
        try {
            QuantityText::toNumber(text, locale);
        } catch (const std::invalid_argument&) {
        }
    }
    return 0;
}
