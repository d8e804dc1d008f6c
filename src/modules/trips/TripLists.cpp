/*
 * Builds the declarations of the lists shown under a trip: its fill-ups, its linked expenses, its
 * stops and its tire operations. Each declaration names a dataset, a table, a grid with its column
 * captions and an owner that joins the list's SID to the trip's ID. Each also fixes MID to
 * TripOrigin (9). The fill-ups and stops share tripOwner and its closed-record lock, while the
 * tire list builds the same link without a lock. TripFuelList is a CostList whose delete also
 * refigures the vehicle's fuel averages on the delete's own connection.
 */
#include "modules/trips/TripLists.h"

#include "data/Connection.h"
#include "data/FuelAverage.h"

namespace {

const QString Trips = QStringLiteral("tblTrip");

// The trip as owner: a row belongs to the trip whose ID equals the row's SID, and the list is held
// by the lock of a closed record.
OwnerDecl tripOwner()
{
    OwnerDecl owner{Trips, QStringLiteral("ID"), QStringLiteral("SID")};
    owner.lock = OwnerLock::closedRecord();
    return owner;
}

RecordPageDecl fuelListDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("qryTripFuel");
    d.table = QStringLiteral("FUEL");
    // The fill-up list has only Delete and Refresh. A new fill-up for a trip is started from the
    // Trip page's grid menu instead.
    d.buttons.remove = QStringLiteral("btnCostDelete4");
    d.buttons.refresh = QStringLiteral("btnCostRefresh4");
    d.grid = QStringLiteral("DBGrid59");
    d.gridColumns = {{"ID", "title_2_0"},        {"FUELTYPE", "title_2_3"},  {"BRAND", "title_2_4"},
                     {"PRODUCT", "title_2_5"},   {"DATE", "title_2_1"},      {"QUANTITY", "title_2_8"},
                     {"UNITPRICE", "title_2_9"}, {"COST", "title_2_11"},     {"DEALER", "title_2_7"},
                     {"ODOMETER", "title_2_2"},  {"MILEAGE", "title_2_10"},  {"DRIVER", "trip_col_driver"},
                     {"FULL", "fuel_full"}};
    d.owner = tripOwner();
    d.fixedValues = {{QStringLiteral("MID"), TripLists::TripOrigin}};
    d.deleteTextId = QStringLiteral("msg_19");
    return d;
}

} // namespace

namespace TripLists {

// The expense member of the trip's cost check. Its mark, sum label and update names must match
// widgets that exist: costproblem1 is the dot button beside the Trip page's COST field.
CostSumMember costMember()
{
    CostSumMember member = CostSumMember::expenses(QStringLiteral("TRIP"), TripOrigin);
    member.mark = QStringLiteral("costproblem1");
    member.sumLabel = QStringLiteral("totalcost1");
    member.update = QStringLiteral("btnCostUpdate1");
    return member;
}

CostListNames costListNames()
{
    return {QStringLiteral("qryCostTrip"), Trips, QStringLiteral("DBGrid28"), QStringLiteral("btnCostDelete1"),
            QStringLiteral("btnCostRefresh1")};
}

// The one list under a trip that is edited in place: New, Save, Cancel, Refresh and Delete, with a
// form beside the grid.
RecordPageDecl tripStopDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblTripStop");
    d.table = QStringLiteral("TRIPSTOP");
    d.buttons.newButton = QStringLiteral("btnTripStopNew");
    d.buttons.save = QStringLiteral("btnTripStopSave");
    d.buttons.cancel = QStringLiteral("btnTripStopCancel");
    d.buttons.refresh = QStringLiteral("btnTripStopRefresh");
    d.buttons.remove = QStringLiteral("btnTripStopDelete");
    d.grid = QStringLiteral("DBGrid60");
    d.gridColumns = {{"ID", "title_2_0"},           {"STOPID", "trip_stopid"},         {"LOCATION", "trip_stoplocation"},
                     {"DATEFROM", "trip_stopfrom"}, {"DATETO", "trip_stopto"},         {"ODOMETERFROM", "trip_stopodofrom"},
                     {"ODOMETERTO", "trip_stopodoto"}};
    d.fields = {
        Field::text("STOPID", "dbtripstopid", "trip_stopid"),
        Field::text("LOCATION", "dbtripstoplocation", "trip_stoplocation"),
        Field::dateTime("DATEFROM", "dbtripstopfrom", "trip_stopfrom"),
        Field::dateTime("DATETO", "dbtripstopto", "trip_stopto"),
        Field::number("ODOMETERFROM", "dbtripstopodofrom", "trip_stopodofrom"),
        Field::number("ODOMETERTO", "dbtripstopodoto", "trip_stopodoto"),
        Field::memo("NOTE", "dbtripstopnote", "trip_stopnote").withHeight(50),
    };
    d.required = {"LOCATION"};
    // Odometers may be empty but not below zero. LOCATION alone is required.
    d.notNegative = {"ODOMETERFROM", "ODOMETERTO"};
    d.owner = tripOwner();
    // A stop copies the trip's VEHICLEID. Because the lock also covers New, a closed trip takes no
    // new stops, not only no edits.
    d.owner.copies = {{QStringLiteral("VEHICLEID"), QStringLiteral("VEHICLEID")}};
    d.owner.lock.coversNew = true;
    d.fixedValues = {{QStringLiteral("MID"), TripOrigin}};
    d.changeHandler = QStringLiteral("dbtripstoplocationChange");
    d.arrangement = Arrangement::GridBesideForm;
    return d;
}

RecordPageDecl tripTireDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("qryTripTire");
    d.table = QStringLiteral("TIRETRACK");
    d.buttons.refresh = QStringLiteral("btnCostRefresh5");
    d.grid = QStringLiteral("DBGrid66");
    d.gridColumns = {{"ID", "title_2_0"},          {"TIREID", "trip_tire_id"},       {"DATE", "title_2_1"},
                     {"ODOMETER", "title_2_2"},    {"OPERATION", "trip_tire_operation"},
                     {"POSITION", "trip_tire_position"}, {"GARAGE", "trip_tire_garage"},
                     {"TECHNICIAN", "trip_tire_technician"}, {"COST", "title_2_11"},
                     {"TREAD", "trip_tire_tread"}, {"PRESSURE", "trip_tire_pressure"}};
    // Built directly rather than through tripOwner, so this list carries no closed-record lock. It
    // has only Refresh.
    d.owner = OwnerDecl{Trips, QStringLiteral("ID"), QStringLiteral("SID")};
    d.fixedValues = {{QStringLiteral("MID"), TripOrigin}};
    return d;
}

} // namespace TripLists

TripFuelList::TripFuelList(DataModule& dataModule, QWidget* parent)
    : CostList(dataModule, fuelListDecl(), parent)
{
}

// Runs on the delete's own connection and returns true once the averages are refigured. The
// vehicle is taken from a VEHICLEID fixed value. If no such value is found, vehicleId stays empty.
bool TripFuelList::writeAfterDelete(Connection& connection)
{
    // The deleted fill-up's vehicle: the list shows one vehicle's fill-ups (its fixed value).
    QString vehicleId;
    for (const FixedValue& value : decl().fixedValues)
        if (value.column == QLatin1String("VEHICLEID"))
            vehicleId = value.value.toString();
    const Dataset& ds = dataset();
    // The refigure gets the row last written by the dataset and the position of the ODOMETER
    // column, so it can place the deleted fill-up among the vehicle's readings.
    FuelAverage::refigure(connection, vehicleId, ds.lastWritten(), ds.columnIndex(QStringLiteral("ODOMETER")));
    return true;
}
