// Grid filter files: any content loads or is refused, and a loaded filter saves and loads back
// to the same tree.
#include "filterfile.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<FilterNode> filter = FilterFile::fromJson(FuzzInput::bytes(data, size));
    if (!filter)
        return 0;
    filter->fieldNames();
    filter->isEmpty();
    const std::optional<FilterNode> again = FilterFile::fromJson(FilterFile::toJson(*filter));
    FuzzInput::require(again && *again == *filter);
    return 0;
}
