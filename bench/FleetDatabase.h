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
    int accidents = 0;      // over the vehicles in turn, three expenses (MID 7) each
    int ownServices = 0;    // services of VEH-0001 alone, beside those spread over the vehicles
    int serviceLines = 0;   // part lines and labour lines of every service (this many of each)
    int trips = 0;          // over the vehicles in turn: two fill-ups of the vehicle tied to each
                            // (MID 9), two expenses, three stops and a tire operation
};

// The path of the generated file (generated now when it is not there yet).
// The name of the fleet's vehicle of that number (1 = "VEH-0001").
QString vehicleName(int number);

QString fleetDatabase(const FleetSize& size = FleetSize());

// A fleet of 20 vehicles in which VEH-0001 has this many fill-ups (with an odometer reading
// each) and every other one 2,000, all in the order they were made (the vehicles' rows
// interleaved), dated from 1995 to 2024 as their odometers grow, VEH-0001's figures computed
// by the consumption run; 20,000 expenses. Not analysed, as a user's file is not.
QString oneVehicleFleet(int fillUps);
// A writable copy of the generated file in the folder under the name, for a bench that writes.
QString fleetCopy(const FleetSize& size, const QString& folder, const QString& name);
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
