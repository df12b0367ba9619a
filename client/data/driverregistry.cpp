#include "driverregistry.h"

#include "databaseerror.h"

#include <QHash>

namespace {

// Filled by initializers of globals before main, so it must exist before the first of them runs.
QHash<DatabaseEngine, DriverRegistry::Factory>& factories()
{
    static QHash<DatabaseEngine, DriverRegistry::Factory> registered;
    return registered;
}

} // namespace

bool DriverRegistry::add(DatabaseEngine engine, Factory factory)
{
    factories().insert(engine, std::move(factory));
    return true;
}

std::unique_ptr<Driver> DriverRegistry::create(DatabaseEngine engine)
{
    const Factory factory = factories().value(engine);
    if (!factory)
        throw DatabaseError(QStringLiteral("The database driver for this connection is not installed."));
    return factory();
}
