#pragma once

#include "connectionstring.h"
#include "driver.h"

#include <functional>
#include <memory>

// Which driver speaks to an engine that the data layer does not know itself. The ERP stand-in's
// engine offers its driver here when it is linked into a program; a program without it cannot
// open a stand-in, as a machine without a provider cannot open that provider's database.
class DriverRegistry
{
public:
    using Factory = std::function<std::unique_ptr<Driver>()>;

    // Returns true, so that a library can register from the initializer of a global.
    static bool add(DatabaseEngine engine, Factory factory);
    // Throws DatabaseError when no driver is registered for the engine.
    static std::unique_ptr<Driver> create(DatabaseEngine engine);
};
