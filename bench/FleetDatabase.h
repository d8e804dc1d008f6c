#pragma once
// A large fleet database for the benchmarks, made once from the default database's schema
// and kept in the temporary folder under a name that carries the generator's version.
#include <QString>

struct FleetSize {
    int vehicles = 500;
    int fillUps = 200000;  // fuel rows, one odometer reading each
    int expenses = 200000;
};

// The path of the generated file (generated now when it is not there yet).
QString fleetDatabase(const FleetSize& size = FleetSize());

// A writable copy of the generated file in the folder under the name, for a bench that writes.
QString fleetCopy(const FleetSize& size, const QString& folder, const QString& name);
