/*
 * Holds the schema's fixed table of list-valued columns and filters it by list number. all()
 * builds the table on its first call and returns the same vector every time after. ofList() scans
 * that whole table and copies out the rows of one list, keeping the table's order.
 */
#include "data/ListColumns.h"

namespace ListColumns {

const std::vector<Column>& all()
{
    // A function-local static, so it is built once and the returned reference stays valid for the
    // whole run. One list can sit on several rows: list 44, for example, is held by twelve columns
    // of different tables, so renaming one of its values must reach all of them.
    static const std::vector<Column> columns = {
        {"VEHICLE", "TYPE", 1},
        {"TRAVELORDER", "VEHICLETYPE", 1},
        {"VEHICLE", "CATEGORY", 2},
        {"VEHICLE", "STATUS", 3},
        {"VEHICLE", "FUELTYPE1", 4},
        {"VEHICLE", "FUELTYPE2", 4},
        {"TRAVELORDER", "FUELTYPE", 4},
        // A fill-up's fuel type is one of its vehicle's two, held without a reference.
        {"FUEL", "FUELTYPE", 4},
        {"PEOPLE", "DEPARTMENT", 5},
        {"ACCIDENT", "TYPE", 6},
        {"DOCUMENT", "DOCTYPE", 7},
        {"BREAKDOWN", "TYPE", 8},
        {"EXPENSE", "TYPE", 9},
        {"PARTNER", "OTHERTYPE", 10},
        {"TRIP", "TYPE", 11},
        {"TIRE", "ACTION", 12},
        {"VEHICLE", "GROUP", 13},
        {"PEOPLE", "GROUP", 13},
        {"TRAINING", "VEHICLEGROUP", 13},
        {"PART", "MEASURE", 14},
        {"TIRE", "MODEL", 15},
        {"TIRES", "MODEL", 15},
        {"TIRE", "TIRELOCATION", 16},
        {"FUEL", "BRAND", 17},
        {"VEHICLE", "DISTANCEUNIT", 18},
        {"VEHICLE", "QUANTITYUNIT1", 19},
        {"VEHICLE", "QUANTITYUNIT2", 19},
        {"FUEL", "PRODUCT", 20},
        {"VEHICLE", "LOCATION", 21},
        {"TIRE", "STATUS", 22},
        {"INCOME", "TYPE", 23},
        {"VEHICLE", "MEASURE1", 24},
        {"VEHICLE", "MEASURE2", 24},
        {"ACCESSORY", "ACCESSORY", 25},
        {"PURCHASEORDER", "STATUS", 26},
        {"PARTINVENTORY", "LOCATION", 27},
        {"SERVICEITEM", "CATEGORY", 28},
        {"DEPRECIATION", "MODELID", 29},
        {"PICTURE", "TYPE", 30},
        {"LICENCE", "TYPE", 31},
        {"TRAINING", "TRAININGTYPE", 32},
        {"TRAINING", "STATUS", 33},
        {"TRAINING", "RESULT", 34},
        {"PENALTY", "TYPE", 35},
        {"WARRANTY", "TYPE", 36},
        {"FUEL", "DRIVINGSTYLE", 37},
        {"FUEL", "TIRETYPE", 38},
        {"TIRES", "TYPE", 38},
        {"SITE", "TYPE", 39},
        {"TRIP", "DELIVERYSTATUS", 40},
        {"TRIP", "PAYMENTSTATUS", 41},
        {"MOVEMENT", "TYPE", 42},
        {"FUEL", "STATE", 43},
        {"ACCIDENT", "ACCOUNT", 44},
        {"BREAKDOWN", "ACCOUNT", 44},
        {"EXPENSE", "ACCOUNT", 44},
        {"FUEL", "ACCOUNT", 44},
        {"INCOME", "ACCOUNT", 44},
        {"PEOPLE", "ACCOUNT", 44},
        {"PURCHASEORDER", "ACCOUNT", 44},
        {"SERVICE", "ACCOUNT", 44},
        {"TIRES", "ACCOUNT", 44},
        {"TRIP", "ACCOUNT", 44},
        {"VEHICLE", "ACCOUNT", 44},
        {"WORKORDER", "ACCOUNT", 44},
        {"SERVICEITEM", "GROUP", 45},
        {"MAINTENANCE", "GROUP", 45},
        {"SERVICE", "GROUP", 45},
        {"SERVICE", "SYMPTOM", 46},
        {"SERVICE", "CAUSE", 47},
        {"CONSUMPTIONS", "TYPE", 48},
        {"CONSUMPTIONS", "EQUIPMENT", 49},
    };
    return columns;
}

// Matching is by exact list number over all(). A number that no row carries, such as 0, yields an
// empty vector rather than an error. For example, ofList(13) gives VEHICLE.GROUP, PEOPLE.GROUP and
// TRAINING.VEHICLEGROUP, in that order.
std::vector<Column> ofList(int list)
{
    std::vector<Column> found;
    for (const Column& c : all())
        if (c.list == list)
            found.push_back(c);
    return found;
}

} // namespace ListColumns
