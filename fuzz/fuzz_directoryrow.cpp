// The directory row as a directory server sends it: eight fields (here separated by tabs) taken
// into connection settings. Whatever the fields, the row is either refused or gives settings
// within their bounds, and the ERP connection string built from them gives back exactly the
// values of the row: no field can end another early or add a key of its own.
#include "connectionstring.h"
#include "directoryrow.h"
#include "erpconnectionstring.h"
#include "fuzzinput.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList fields = FuzzInput::text(data, size).split(QLatin1Char('\t'));
    QVariantList values;
    for (int i = 0; i < DirectoryRow::Columns.size(); ++i)
        values << (i < fields.size() ? QVariant(fields[i]) : QVariant());
    DirectoryRow row;
    try {
        row = DirectoryRow::fromValues(values);
    } catch (const std::runtime_error&) {
        return 0;
    }
    FuzzInput::require(row.serverIp.size() <= DirectoryRow::MaxText &&
                       row.upUrl.size() <= DirectoryRow::MaxAddress);
    FuzzInput::require(row.sqlPort >= 0 && row.sqlPort <= 65535);

    const ConnectionString parsed(ErpConnectionString::build(row.sqlPassword, row.sqlUser, row.sqlData,
                                                             row.dataSource(), QStringLiteral("DEALER-PC")));
    FuzzInput::require(parsed.password() == row.sqlPassword);
    FuzzInput::require(parsed.user() == row.sqlUser);
    FuzzInput::require(parsed.catalog() == row.sqlData);
    FuzzInput::require(parsed.server() == row.serverIp.trimmed());
    FuzzInput::require(parsed.instance() == row.sqlInstance.trimmed());
    FuzzInput::require(parsed.port() == row.sqlPort);
    FuzzInput::require(parsed.workstation() == QLatin1String("DEALER-PC"));
    return 0;
}
