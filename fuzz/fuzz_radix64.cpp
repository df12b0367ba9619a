// The password encoding: any bytes encode and decode back to themselves; any text decodes.
#include "fuzzinput.h"
#include "radix64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    FuzzInput::require(Radix64::decodeBytes(Radix64::encodeBytes(bytes)) == bytes);
    const QString text = FuzzInput::text(data, size);
    const QString decoded = Radix64::decode(text);
    bool ok = false;
    Radix64::encode(decoded, &ok);
    FuzzInput::require(ok);
    Radix64::encode(text, &ok);
    return 0;
}
