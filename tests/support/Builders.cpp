/*
 * These test helpers insert rows into the program's database tables and return the new row's id.
 * Each addX function maps its row struct to ordered column/value pairs. Along the way, empty
 * strings and absent optionals become SQL NULL, and dates and booleans are written through
 * StoredFormat. insertRow then builds a single parameterized INSERT from those pairs.
 * addPetrolAndLpgChain inserts a fixed series of fills for one vehicle. addWorkOrderLine copies
 * fields from an existing work order and task, so both must be inserted before it is called.
 */
#include "support/Builders.h"
#include "data/AppError.h"
#include "data/PasswordHash.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>
#include <QStringList>

namespace Builders {

namespace {

// An empty QString becomes a null QVariant, so an unset text field is stored as NULL rather than
// as an empty string.
QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// This overload handles optionals. Only an absent value gives NULL, so an optional holding 0 is
// stored as 0.
template <typename T>
QVariant orNull(const std::optional<T>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// Every date column passes through StoredFormat::dateValue, so the helpers write dates in the form
// StoredFormat defines.
QVariant dateOrNull(const QDate& date)
{
    return StoredFormat::dateValue(date);
}

} // namespace

// The statement is built as INSERT INTO "T" ("A","B") VALUES (?,?), with one placeholder per pair
// and values bound in the same order. Table and column names are double-quoted, so names that are
// SQL keywords, such as GROUP or DATE, are read as identifiers. For example, two pairs give
// "(\"A\",\"B\") VALUES (?,?)".
qint64 insertRow(Connection& connection, const QString& table,
                 const std::vector<std::pair<QString, QVariant>>& values)
{
    QStringList columns;
    QStringList marks;
    QVariantList params;
    for (const auto& [column, value] : values) {
        columns << QLatin1Char('"') + column + QLatin1Char('"');
        marks << QStringLiteral("?");
        // Each value is passed through StoredFormat::bindable before it is bound.
        params << StoredFormat::bindable(value);
    }
    const QSqlQuery q = connection.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                        params);
    // The id comes from the driver's lastInsertId. An invalid QVariant converts to 0.
    return q.lastInsertId().toLongLong();
}

qint64 addVehicle(Connection& connection, const VehicleRow& row)
{
    return insertRow(connection, QStringLiteral("VEHICLE"),
                     {{QStringLiteral("IDNAME"), row.idName},
                      {QStringLiteral("PLATE"), row.idName},
                      {QStringLiteral("FUELTYPE1"), orNull(row.fuelType1)},
                      {QStringLiteral("FUELTYPE2"), orNull(row.fuelType2)},
                      {QStringLiteral("CONSUMPTION"), orNull(row.consumption)},
                      {QStringLiteral("PURCHASEODOMETER"), orNull(row.purchaseOdometer)},
                      {QStringLiteral("MAXODOMETER"), orNull(row.maxOdometer)},
                      {QStringLiteral("MAXSERVICECOST"), orNull(row.maxServiceCost)},
                      {QStringLiteral("ALARM1"), orNull(row.alarm1)},
                      {QStringLiteral("ALARM2"), orNull(row.alarm2)},
                      {QStringLiteral("RENEWAL"), dateOrNull(row.renewal)},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(row.active)},
                      {QStringLiteral("DISTANCEUNIT"), orNull(row.distanceUnit)}});
}

// Odometer, quantity and cost are always written as given. The optional fields turn into NULL when
// they are unset.
qint64 addFill(Connection& connection, const FillRow& row)
{
    return insertRow(connection, QStringLiteral("FUEL"),
                     {{QStringLiteral("VEHICLEID"), row.vehicle},
                      {QStringLiteral("FUELTYPE"), orNull(row.fuelType)},
                      {QStringLiteral("DATE"), dateOrNull(row.date)},
                      {QStringLiteral("ODOMETER"), row.odometer},
                      {QStringLiteral("QUANTITY"), row.quantity},
                      {QStringLiteral("COST"), row.cost},
                      {QStringLiteral("FULL"), StoredFormat::boolValue(row.full)},
                      {QStringLiteral("MISSED"), StoredFormat::boolValue(row.missed)},
                      {QStringLiteral("BRAND"), orNull(row.brand)},
                      {QStringLiteral("DEALER"), orNull(row.dealer)},
                      {QStringLiteral("UNITPRICE"), orNull(row.unitPrice)},
                      {QStringLiteral("CONSUMPTION"), orNull(row.consumption)}});
}

// This inserts 16 fills in list order, with odometers rising from 1000 to 4200 and Petrol and LPG
// mixed. Some fills are partial, and one Petrol fill at 2000 is marked missed. The ids are
// returned in insertion order, so ids[i] belongs to the i-th row.
std::vector<qint64> addPetrolAndLpgChain(Connection& connection, const QString& vehicle)
{
    const QString petrol = QStringLiteral("Petrol");
    const QString lpg = QStringLiteral("LPG");
    // Each row refers to the petrol or lpg local by reference. Both locals live until the function
    // returns, so the references stay valid while the fills are inserted.
    const struct {
        const QString& type;
        double odometer;
        double quantity;
        bool full;
        bool missed;
    } chain[] = {
        {petrol, 1000, 40, true, false},  {lpg, 1050, 20, true, false},      {petrol, 1300, 20, true, false},
        {petrol, 1600, 25, false, false}, {lpg, 1700, 15, true, false},      {petrol, 2000, 30, true, true},
        {petrol, 2400, 35, true, false},  {lpg, 2500, 18, false, false},     {petrol, 2800, 22, false, false},
        {lpg, 3000, 21, true, false},     {petrol, 3200, 30, true, false},   {petrol, 3500, 28.3, true, false},
        {lpg, 3550, 16.1, true, false},   {petrol, 3800, 12.7, false, false}, {petrol, 4100, 26.9, true, false},
        {lpg, 4200, 14.2, true, false},
    };
    std::vector<qint64> ids;
    // The designated initializers name only some fields, so date, cost and the other FillRow
    // members keep their defaults. Every fill goes to the same vehicle.
    for (const auto& f : chain)
        ids.push_back(addFill(connection, {.vehicle = vehicle, .odometer = f.odometer, .quantity = f.quantity,
                                           .full = f.full, .missed = f.missed, .fuelType = f.type}));
    return ids;
}

qint64 addReading(Connection& connection, const ReadingRow& row)
{
    // The source field is stored as given, with no conversion to NULL.
    return insertRow(connection, QStringLiteral("ODOREADING"),
                     {{QStringLiteral("VEHICLEID"), row.vehicle},
                      {QStringLiteral("ODOMETER"), row.odometer},
                      {QStringLiteral("DATE"), dateOrNull(row.date)},
                      {QStringLiteral("SOURCE"), row.source}});
}

qint64 addService(Connection& connection, const ServiceRow& row)
{
    // The due date and due odometer are optional. closed is written in StoredFormat's boolean
    // form.
    return insertRow(connection, QStringLiteral("SERVICE"),
                     {{QStringLiteral("VEHICLEID"), row.vehicle},
                      {QStringLiteral("NAME"), row.name},
                      {QStringLiteral("TOTALCOST"), row.totalCost},
                      {QStringLiteral("TYPE"), orNull(row.type)},
                      {QStringLiteral("DUEDATE"), dateOrNull(row.dueDate)},
                      {QStringLiteral("DUEODOMETER"), orNull(row.dueOdometer)},
                      {QStringLiteral("CLOSED"), StoredFormat::boolValue(row.closed)}});
}

// SID is written only when it is positive, so 0 or a negative value stores NULL.
qint64 addExpense(Connection& connection, const ExpenseRow& row)
{
    return insertRow(connection, QStringLiteral("EXPENSE"),
                     {{QStringLiteral("VEHICLEID"), row.vehicle},
                      {QStringLiteral("NAME"), row.name},
                      {QStringLiteral("TOTAL"), row.total},
                      {QStringLiteral("MID"), row.mid},
                      {QStringLiteral("REMINDER"), dateOrNull(row.reminder)},
                      {QStringLiteral("CLOSED"), StoredFormat::boolValue(row.closed)},
                      {QStringLiteral("SID"), row.sid > 0 ? QVariant(row.sid) : QVariant()}});
}

qint64 addTireRecord(Connection& connection, const TireRecordRow& row)
{
    // The check date passes through dateOrNull, and inUse through StoredFormat's boolean form.
    return insertRow(connection, QStringLiteral("TIRE"),
                     {{QStringLiteral("VEHICLEID"), row.vehicle},
                      {QStringLiteral("COST"), row.cost},
                      {QStringLiteral("CHECKDATE"), dateOrNull(row.checkDate)},
                      {QStringLiteral("INUSE"), StoredFormat::boolValue(row.inUse)}});
}

qint64 addInsurance(Connection& connection, const InsuranceRow& row)
{
    return insertRow(connection, QStringLiteral("INSURANCE"),
                     {{QStringLiteral("VEHICLEID"), row.vehicle},
                      {QStringLiteral("COMPANY"), row.company},
                      {QStringLiteral("REFERENCE"), row.reference},
                      {QStringLiteral("DUEDATE"), dateOrNull(row.dueDate)},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(row.active)}});
}

qint64 addReminder(Connection& connection, const ReminderRow& row)
{
    // Both reminder limits are optional: the dates go through dateOrNull, and the odometer bounds
    // through orNull.
    return insertRow(connection, QStringLiteral("REMINDER"),
                     {{QStringLiteral("VEHICLEID"), row.vehicle},
                      {QStringLiteral("NAME"), row.name},
                      {QStringLiteral("STARTDATE"), dateOrNull(row.startDate)},
                      {QStringLiteral("ENDDATE"), dateOrNull(row.endDate)},
                      {QStringLiteral("STARTODO"), orNull(row.startOdo)},
                      {QStringLiteral("ENDODO"), orNull(row.endOdo)},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(row.active)}});
}

qint64 addPart(Connection& connection, const PartRow& row)
{
    // The stock limits become NULL when they are absent. The tracked flag fills the
    // INVENTORYTRACKED column.
    return insertRow(connection, QStringLiteral("PART"),
                     {{QStringLiteral("PARTNUMBER"), row.partNumber},
                      {QStringLiteral("NAME"), row.name},
                      {QStringLiteral("INVENTORYTRACKED"), StoredFormat::boolValue(row.tracked)},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(row.active)},
                      {QStringLiteral("MINIMUMSTOCK"), orNull(row.minimumStock)},
                      {QStringLiteral("MAXIMUMSTOCK"), orNull(row.maximumStock)}});
}

qint64 addBatch(Connection& connection, const BatchRow& row)
{
    // This adds a stock quantity for a part number. It does not check that the part exists.
    return insertRow(connection, QStringLiteral("PARTINVENTORY"),
                     {{QStringLiteral("PARTNUMBER"), row.partNumber}, {QStringLiteral("INSTOCK"), row.inStock}});
}

qint64 addDocument(Connection& connection, const DocumentRow& row)
{
    // Only a null file becomes NULL. An empty but non-null file value is still stored. The vehicle
    // is optional, so a document can have no vehicle.
    return insertRow(connection, QStringLiteral("DOCUMENT"),
                     {{QStringLiteral("VEHICLEID"), orNull(row.vehicle)},
                      {QStringLiteral("NAME"), row.name},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(row.active)},
                      {QStringLiteral("EXPIRATION"), dateOrNull(row.expiration)},
                      {QStringLiteral("FILE"), row.file.isNull() ? QVariant() : QVariant(row.file)},
                      {QStringLiteral("PATH"), orNull(row.path)},
                      {QStringLiteral("CREATEDBY"), orNull(row.createdBy)},
                      {QStringLiteral("MODIFIEDON"), orNull(row.modifiedOn)}});
}

qint64 addPicture(Connection& connection, const PictureRow& row)
{
    // The picture column follows the same null rule as the document file, and the vehicle is
    // optional here too.
    return insertRow(connection, QStringLiteral("PICTURE"),
                     {{QStringLiteral("VEHICLEID"), orNull(row.vehicle)},
                      {QStringLiteral("NAME"), row.name},
                      {QStringLiteral("PICTURE"), row.picture.isNull() ? QVariant() : QVariant(row.picture)},
                      {QStringLiteral("PATH"), orNull(row.path)},
                      {QStringLiteral("CREATEDBY"), orNull(row.createdBy)},
                      {QStringLiteral("MODIFIEDON"), orNull(row.modifiedOn)}});
}

qint64 addNote(Connection& connection, const NoteRow& row)
{
    // Both the date and the reminder pass through dateOrNull. The odometer is optional.
    return insertRow(connection, QStringLiteral("NOTE"),
                     {{QStringLiteral("VEHICLEID"), orNull(row.vehicle)},
                      {QStringLiteral("NAME"), row.name},
                      {QStringLiteral("DATE"), dateOrNull(row.date)},
                      {QStringLiteral("ODOMETER"), orNull(row.odometer)},
                      {QStringLiteral("CLOSED"), StoredFormat::boolValue(row.closed)},
                      {QStringLiteral("REMINDER"), dateOrNull(row.reminder)}});
}

// The stored password is the result of PasswordHash::make, not the plain text. The administrator
// flag is written as 1 or 0 directly rather than through StoredFormat::boolValue.
qint64 addUser(Connection& connection, const UserRow& row)
{
    return insertRow(connection, QStringLiteral("USERS"),
                     {{QStringLiteral("USERNAME"), row.name},
                      {QStringLiteral("PASSWORD"), PasswordHash::make(row.password, 1000)},
                      {QStringLiteral("ADMINISTRATOR"), row.administrator ? 1 : 0},
                      {QStringLiteral("ACCESSMODULE"), orNull(row.modules)},
                      {QStringLiteral("ACCESSLEVEL"), orNull(row.level)}});
}

qint64 addTire(Connection& connection, const TireRow& row)
{
    // Whether the tire is mounted is derived from the vehicle field. An unmounted tire stores a
    // NULL vehicle, and position and mileage are NULL when absent.
    const bool mounted = !row.vehicle.isEmpty();
    return insertRow(connection, QStringLiteral("TIRES"),
                     {{QStringLiteral("TIREID"), row.tireId},
                      {QStringLiteral("PURDATE"), dateOrNull(row.purchased)},
                      {QStringLiteral("INACTIVE"), StoredFormat::boolValue(row.inactive)},
                      {QStringLiteral("MOUNTED"), StoredFormat::boolValue(mounted)},
                      {QStringLiteral("VEHICLE"), mounted ? QVariant(row.vehicle) : QVariant()},
                      {QStringLiteral("POSITION"), row.position ? QVariant(*row.position) : QVariant()},
                      {QStringLiteral("MILEAGE"), row.mileage ? QVariant(*row.mileage) : QVariant()}});
}

// The name is always "Part" and the quantity always 1, so only the service, vehicle, total and
// fuel flag vary between calls.
qint64 addPartLine(Connection& connection, const PartLineRow& row)
{
    return insertRow(connection, QStringLiteral("PARTUSED"),
                     {{QStringLiteral("SID"), row.service},
                      {QStringLiteral("VEHICLEID"), orNull(row.vehicle)},
                      {QStringLiteral("NAME"), QStringLiteral("Part")},
                      {QStringLiteral("QUANTITY"), 1},
                      {QStringLiteral("TOTALPRICE"), row.total},
                      {QStringLiteral("FUEL"), StoredFormat::boolValue(row.fuel)}});
}

// The code "SI_L" and the name "Labour" are fixed, so only the service, vehicle and total vary.
qint64 addLabourLine(Connection& connection, const LabourLineRow& row)
{
    return insertRow(connection, QStringLiteral("LABORUSED"),
                     {{QStringLiteral("SID"), row.service},
                      {QStringLiteral("VEHICLEID"), orNull(row.vehicle)},
                      {QStringLiteral("CODE"), QStringLiteral("SI_L")},
                      {QStringLiteral("NAME"), QStringLiteral("Labour")},
                      {QStringLiteral("TOTALLABPRICE"), row.total}});
}

// The work order and the task are read by id, and the new WOITEMS row copies their values in the
// column order of each SELECT. SID is set to the order's id, and SENT and CLOSED start at 0.
qint64 addWorkOrderLine(Connection& connection, qint64 orderId, qint64 taskId)
{
    QSqlQuery order = connection.query(QStringLiteral("SELECT WOID, NAME, VEHICLEID, DUEDATE FROM WORKORDER WHERE ID = ?"),
                                       {orderId});
    QSqlQuery task = connection.query(QStringLiteral("SELECT CODE, NAME, TOTALLABPRICE FROM SERVICEITEM WHERE ID = ?"),
                                      {taskId});
    // next() moves to the first row and returns false when no row matched. In that case AppError
    // is thrown before anything is inserted.
    if (!order.next() || !task.next())
        throw AppError(ErrorClass::InvalidArgument, QStringLiteral("No order %1 or task %2").arg(orderId).arg(taskId));
    return insertRow(connection, QStringLiteral("WOITEMS"),
                     {{QStringLiteral("SID"), orderId},
                      {QStringLiteral("WOID"), order.value(0)},
                      {QStringLiteral("WONAME"), order.value(1)},
                      {QStringLiteral("VEHICLEID"), order.value(2)},
                      {QStringLiteral("DUEDATE"), order.value(3)},
                      {QStringLiteral("SICODE"), task.value(0)},
                      {QStringLiteral("SINAME"), task.value(1)},
                      {QStringLiteral("LABORCOST"), task.value(2)},
                      {QStringLiteral("SENT"), 0},
                      {QStringLiteral("CLOSED"), 0}});
}

qint64 addTask(Connection& connection, const TaskRow& row)
{
    // A type that tests false, such as 0, is stored as NULL. The labour price and group become
    // NULL when they are absent.
    return insertRow(connection, QStringLiteral("SERVICEITEM"),
                     {{QStringLiteral("CODE"), row.code},
                      {QStringLiteral("NAME"), row.name},
                      {QStringLiteral("TASKTYPE"), row.type ? QVariant(row.type) : QVariant()},
                      {QStringLiteral("TOTALLABPRICE"), orNull(row.totalLabourPrice)},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(row.active)},
                      {QStringLiteral("GROUP"), orNull(row.group)}});
}

qint64 addTrip(Connection& connection, const TripRow& row)
{
    // This lambda turns an absent cost or income into NULL, while 0.0 is stored as a number.
    const auto numberOrNull = [](const std::optional<double>& n) { return n ? QVariant(*n) : QVariant(); };
    return insertRow(connection, QStringLiteral("TRIP"),
                     {{QStringLiteral("VEHICLEID"), row.vehicle},
                      {QStringLiteral("TRIPID"), row.tripId},
                      {QStringLiteral("NAME"), row.name},
                      {QStringLiteral("DRIVER"), row.driver.isEmpty() ? QVariant() : QVariant(row.driver)},
                      {QStringLiteral("DATEFROM"), dateOrNull(row.dateFrom)},
                      {QStringLiteral("COST"), numberOrNull(row.cost)},
                      {QStringLiteral("INCOME"), numberOrNull(row.income)},
                      {QStringLiteral("CLOSED"), StoredFormat::boolValue(row.closed)}});
}

} // namespace Builders
