// A dataset's local filter: any text either parses or throws DatabaseError, and a parsed filter
// evaluates against a row.
#include "databaseerror.h"
#include "filterexpression.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const FilterExpression filter(FuzzInput::text(data, size));
        filter.fieldNames();
        filter.matches([](const QString& field) -> QVariant {
            switch (field.size() % 4) {
            case 0:
                return QVariant();
            case 1:
                return 2.5;
            case 2:
                return QStringLiteral("B2B-12-0003");
            default:
                return QString();
            }
        });
    } catch (const DatabaseError&) {
    }
    return 0;
}
