#pragma once
// A large fleet database for the benchmarks, made once from the default database's schema
// and kept in the temporary folder under a name that carries the generator's version.
#include <QString>

struct FleetSize {
    int vehicles = 500;
    int fillUps = 200000;  // fuel rows, one odometer reading each
    int expenses = 200000;
    int services = 0;       // spread over the vehicles like the fill-ups
    int tires = 0;          // bought for the vehicles in turn
    int tireOperations = 0; // on the tires in turn, for their vehicles
    int consumptions = 0;   // meter readings of one consumption type, one a day
};

// The path of the generated file (generated now when it is not there yet).
QString fleetDatabase(const FleetSize& size = FleetSize());
