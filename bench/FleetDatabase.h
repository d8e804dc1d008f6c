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

// The fleet above (its default size) with documents and vehicle pictures that keep a file
// each: documents random bytes, pictures one photo-like JPEG of about the same size. The
// pictures belong to the first vehicles, picturesPerVehicle each ("VEH-0001" first).
struct FileRowsSize {
    int documents = 500;
    int pictures = 500;
    int fileBytes = 300 * 1024;
    int picturesPerVehicle = 50;
};
QString fileRowsDatabase(const FileRowsSize& size = FileRowsSize());
