#include "driverregistry.h"
#include "sqlitedriver.h"

// A program that links the stand-in's engine can open stand-in databases through a Connection.
// The build names this symbol to the linker, so the registration is never left out of a program.
extern "C" const bool b2bStandInDriverRegistered =
    DriverRegistry::add(DatabaseEngine::StandIn, [] { return std::make_unique<SqliteDriver>(); });
