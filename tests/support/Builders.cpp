#include "support/Builders.h"
#include "data/AppError.h"
#include "data/PasswordHash.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>
#include <QStringList>

namespace Builders {

namespace {

QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

template <typename T>
QVariant orNull(const std::optional<T>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant dateOrNull(const QDate& date)
{
    return StoredFormat::dateValue(date);
}

} // namespace

qint64 insertRow(Connection& connection, const QString& table,
                 const std::vector<std::pair<QString, QVariant>>& values)
{
    QStringList columns;
    QStringList marks;
    QVariantList params;
    for (const auto& [column, value] : values) {
        columns << QLatin1Char('"') + column + QLatin1Char('"');
        marks << QStringLiteral("?");
        params << StoredFormat::bindable(value);
    }
    const QSqlQuery q = connection.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                        params);
    return q.lastInsertId().toLongLong();
}

qint64 addVehicle(Connection& connection, const VehicleSpec& spec)
{
    return insertRow(connection, QStringLiteral("VEHICLE"),
                     {{QStringLiteral("IDNAME"), spec.idName},
                      {QStringLiteral("PLATE"), spec.idName},
                      {QStringLiteral("FUELTYPE1"), orNull(spec.fuelType1)},
                      {QStringLiteral("FUELTYPE2"), orNull(spec.fuelType2)},
                      {QStringLiteral("CONSUMPTION"), orNull(spec.consumption)},
                      {QStringLiteral("PURCHASEODOMETER"), orNull(spec.purchaseOdometer)},
                      {QStringLiteral("MAXODOMETER"), orNull(spec.maxOdometer)},
                      {QStringLiteral("MAXSERVICECOST"), orNull(spec.maxServiceCost)},
                      {QStringLiteral("ALARM1"), orNull(spec.alarm1)},
                      {QStringLiteral("ALARM2"), orNull(spec.alarm2)},
                      {QStringLiteral("RENEWAL"), dateOrNull(spec.renewal)},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(spec.active)},
                      {QStringLiteral("DISTANCEUNIT"), orNull(spec.distanceUnit)}});
}

qint64 addFill(Connection& connection, const FillSpec& spec)
{
    return insertRow(connection, QStringLiteral("FUEL"),
                     {{QStringLiteral("VEHICLEID"), spec.vehicle},
                      {QStringLiteral("FUELTYPE"), orNull(spec.fuelType)},
                      {QStringLiteral("DATE"), dateOrNull(spec.date)},
                      {QStringLiteral("ODOMETER"), spec.odometer},
                      {QStringLiteral("QUANTITY"), spec.quantity},
                      {QStringLiteral("COST"), spec.cost},
                      {QStringLiteral("FULL"), StoredFormat::boolValue(spec.full)},
                      {QStringLiteral("MISSED"), StoredFormat::boolValue(spec.missed)},
                      {QStringLiteral("BRAND"), orNull(spec.brand)},
                      {QStringLiteral("DEALER"), orNull(spec.dealer)},
                      {QStringLiteral("UNITPRICE"), orNull(spec.unitPrice)},
                      {QStringLiteral("CONSUMPTION"), orNull(spec.consumption)}});
}

std::vector<qint64> addPetrolAndLpgChain(Connection& connection, const QString& vehicle)
{
    const QString petrol = QStringLiteral("Petrol");
    const QString lpg = QStringLiteral("LPG");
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
    for (const auto& f : chain)
        ids.push_back(addFill(connection, {.vehicle = vehicle, .odometer = f.odometer, .quantity = f.quantity,
                                           .full = f.full, .missed = f.missed, .fuelType = f.type}));
    return ids;
}

qint64 addReading(Connection& connection, const ReadingSpec& spec)
{
    return insertRow(connection, QStringLiteral("ODOREADING"),
                     {{QStringLiteral("VEHICLEID"), spec.vehicle},
                      {QStringLiteral("ODOMETER"), spec.odometer},
                      {QStringLiteral("DATE"), dateOrNull(spec.date)},
                      {QStringLiteral("SOURCE"), spec.source}});
}

qint64 addService(Connection& connection, const ServiceSpec& spec)
{
    return insertRow(connection, QStringLiteral("SERVICE"),
                     {{QStringLiteral("VEHICLEID"), spec.vehicle},
                      {QStringLiteral("NAME"), spec.name},
                      {QStringLiteral("TOTALCOST"), spec.totalCost},
                      {QStringLiteral("TYPE"), orNull(spec.type)},
                      {QStringLiteral("DUEDATE"), dateOrNull(spec.dueDate)},
                      {QStringLiteral("DUEODOMETER"), orNull(spec.dueOdometer)},
                      {QStringLiteral("CLOSED"), StoredFormat::boolValue(spec.closed)}});
}

qint64 addExpense(Connection& connection, const ExpenseSpec& spec)
{
    return insertRow(connection, QStringLiteral("EXPENSE"),
                     {{QStringLiteral("VEHICLEID"), spec.vehicle},
                      {QStringLiteral("NAME"), spec.name},
                      {QStringLiteral("TOTAL"), spec.total},
                      {QStringLiteral("MID"), spec.mid},
                      {QStringLiteral("REMINDER"), dateOrNull(spec.reminder)},
                      {QStringLiteral("CLOSED"), StoredFormat::boolValue(spec.closed)},
                      {QStringLiteral("SID"), spec.sid > 0 ? QVariant(spec.sid) : QVariant()}});
}

qint64 addTireRecord(Connection& connection, const TireRecordSpec& spec)
{
    return insertRow(connection, QStringLiteral("TIRE"),
                     {{QStringLiteral("VEHICLEID"), spec.vehicle},
                      {QStringLiteral("COST"), spec.cost},
                      {QStringLiteral("CHECKDATE"), dateOrNull(spec.checkDate)},
                      {QStringLiteral("INUSE"), StoredFormat::boolValue(spec.inUse)}});
}

qint64 addInsurance(Connection& connection, const InsuranceSpec& spec)
{
    return insertRow(connection, QStringLiteral("INSURANCE"),
                     {{QStringLiteral("VEHICLEID"), spec.vehicle},
                      {QStringLiteral("COMPANY"), spec.company},
                      {QStringLiteral("REFERENCE"), spec.reference},
                      {QStringLiteral("DUEDATE"), dateOrNull(spec.dueDate)},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(spec.active)}});
}

qint64 addReminder(Connection& connection, const ReminderSpec& spec)
{
    return insertRow(connection, QStringLiteral("REMINDER"),
                     {{QStringLiteral("VEHICLEID"), spec.vehicle},
                      {QStringLiteral("NAME"), spec.name},
                      {QStringLiteral("STARTDATE"), dateOrNull(spec.startDate)},
                      {QStringLiteral("ENDDATE"), dateOrNull(spec.endDate)},
                      {QStringLiteral("STARTODO"), orNull(spec.startOdo)},
                      {QStringLiteral("ENDODO"), orNull(spec.endOdo)},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(spec.active)}});
}

qint64 addPart(Connection& connection, const PartSpec& spec)
{
    return insertRow(connection, QStringLiteral("PART"),
                     {{QStringLiteral("PARTNUMBER"), spec.partNumber},
                      {QStringLiteral("NAME"), spec.name},
                      {QStringLiteral("INVENTORYTRACKED"), StoredFormat::boolValue(spec.tracked)},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(spec.active)},
                      {QStringLiteral("MINIMUMSTOCK"), orNull(spec.minimumStock)},
                      {QStringLiteral("MAXIMUMSTOCK"), orNull(spec.maximumStock)}});
}

qint64 addBatch(Connection& connection, const BatchSpec& spec)
{
    return insertRow(connection, QStringLiteral("PARTINVENTORY"),
                     {{QStringLiteral("PARTNUMBER"), spec.partNumber}, {QStringLiteral("INSTOCK"), spec.inStock}});
}

qint64 addDocument(Connection& connection, const DocumentSpec& spec)
{
    return insertRow(connection, QStringLiteral("DOCUMENT"),
                     {{QStringLiteral("VEHICLEID"), orNull(spec.vehicle)},
                      {QStringLiteral("NAME"), spec.name},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(spec.active)},
                      {QStringLiteral("EXPIRATION"), dateOrNull(spec.expiration)},
                      {QStringLiteral("FILE"), spec.file.isNull() ? QVariant() : QVariant(spec.file)},
                      {QStringLiteral("PATH"), orNull(spec.path)},
                      {QStringLiteral("CREATEDBY"), orNull(spec.createdBy)},
                      {QStringLiteral("MODIFIEDON"), orNull(spec.modifiedOn)}});
}

qint64 addPicture(Connection& connection, const PictureSpec& spec)
{
    return insertRow(connection, QStringLiteral("PICTURE"),
                     {{QStringLiteral("VEHICLEID"), orNull(spec.vehicle)},
                      {QStringLiteral("NAME"), spec.name},
                      {QStringLiteral("PICTURE"), spec.picture.isNull() ? QVariant() : QVariant(spec.picture)},
                      {QStringLiteral("PATH"), orNull(spec.path)},
                      {QStringLiteral("CREATEDBY"), orNull(spec.createdBy)},
                      {QStringLiteral("MODIFIEDON"), orNull(spec.modifiedOn)}});
}

qint64 addNote(Connection& connection, const NoteSpec& spec)
{
    return insertRow(connection, QStringLiteral("NOTE"),
                     {{QStringLiteral("VEHICLEID"), orNull(spec.vehicle)},
                      {QStringLiteral("NAME"), spec.name},
                      {QStringLiteral("DATE"), dateOrNull(spec.date)},
                      {QStringLiteral("ODOMETER"), orNull(spec.odometer)},
                      {QStringLiteral("CLOSED"), StoredFormat::boolValue(spec.closed)},
                      {QStringLiteral("REMINDER"), dateOrNull(spec.reminder)}});
}

qint64 addUser(Connection& connection, const UserSpec& spec)
{
    return insertRow(connection, QStringLiteral("USERS"),
                     {{QStringLiteral("USERNAME"), spec.name},
                      {QStringLiteral("PASSWORD"), PasswordHash::make(spec.password, 1000)},
                      {QStringLiteral("ADMINISTRATOR"), spec.administrator ? 1 : 0},
                      {QStringLiteral("ACCESSMODULE"), orNull(spec.modules)},
                      {QStringLiteral("ACCESSLEVEL"), orNull(spec.level)}});
}

qint64 addTire(Connection& connection, const TireSpec& spec)
{
    const bool mounted = !spec.vehicle.isEmpty();
    return insertRow(connection, QStringLiteral("TIRES"),
                     {{QStringLiteral("TIREID"), spec.tireId},
                      {QStringLiteral("PURDATE"), dateOrNull(spec.purchased)},
                      {QStringLiteral("INACTIVE"), StoredFormat::boolValue(spec.inactive)},
                      {QStringLiteral("MOUNTED"), StoredFormat::boolValue(mounted)},
                      {QStringLiteral("VEHICLE"), mounted ? QVariant(spec.vehicle) : QVariant()},
                      {QStringLiteral("POSITION"), spec.position ? QVariant(*spec.position) : QVariant()},
                      {QStringLiteral("MILEAGE"), spec.mileage ? QVariant(*spec.mileage) : QVariant()}});
}

qint64 addPartLine(Connection& connection, const PartLineSpec& spec)
{
    return insertRow(connection, QStringLiteral("PARTUSED"),
                     {{QStringLiteral("SID"), spec.service},
                      {QStringLiteral("VEHICLEID"), orNull(spec.vehicle)},
                      {QStringLiteral("NAME"), QStringLiteral("Part")},
                      {QStringLiteral("QUANTITY"), 1},
                      {QStringLiteral("TOTALPRICE"), spec.total},
                      {QStringLiteral("FUEL"), StoredFormat::boolValue(spec.fuel)}});
}

qint64 addLabourLine(Connection& connection, const LabourLineSpec& spec)
{
    return insertRow(connection, QStringLiteral("LABORUSED"),
                     {{QStringLiteral("SID"), spec.service},
                      {QStringLiteral("VEHICLEID"), orNull(spec.vehicle)},
                      {QStringLiteral("CODE"), QStringLiteral("SI_L")},
                      {QStringLiteral("NAME"), QStringLiteral("Labour")},
                      {QStringLiteral("TOTALLABPRICE"), spec.total}});
}

qint64 addWorkOrderLine(Connection& connection, qint64 orderId, qint64 taskId)
{
    QSqlQuery order = connection.query(QStringLiteral("SELECT WOID, NAME, VEHICLEID, DUEDATE FROM WORKORDER WHERE ID = ?"),
                                       {orderId});
    QSqlQuery task = connection.query(QStringLiteral("SELECT CODE, NAME, TOTALLABPRICE FROM SERVICEITEM WHERE ID = ?"),
                                      {taskId});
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

qint64 addTask(Connection& connection, const TaskSpec& spec)
{
    return insertRow(connection, QStringLiteral("SERVICEITEM"),
                     {{QStringLiteral("CODE"), spec.code},
                      {QStringLiteral("NAME"), spec.name},
                      {QStringLiteral("TASKTYPE"), spec.type ? QVariant(spec.type) : QVariant()},
                      {QStringLiteral("TOTALLABPRICE"), orNull(spec.totalLabourPrice)},
                      {QStringLiteral("ACTIVE"), StoredFormat::boolValue(spec.active)},
                      {QStringLiteral("GROUP"), orNull(spec.group)}});
}

qint64 addTrip(Connection& connection, const TripSpec& spec)
{
    const auto numberOrNull = [](const std::optional<double>& n) { return n ? QVariant(*n) : QVariant(); };
    return insertRow(connection, QStringLiteral("TRIP"),
                     {{QStringLiteral("VEHICLEID"), spec.vehicle},
                      {QStringLiteral("TRIPID"), spec.tripId},
                      {QStringLiteral("NAME"), spec.name},
                      {QStringLiteral("DRIVER"), spec.driver.isEmpty() ? QVariant() : QVariant(spec.driver)},
                      {QStringLiteral("DATEFROM"), dateOrNull(spec.dateFrom)},
                      {QStringLiteral("COST"), numberOrNull(spec.cost)},
                      {QStringLiteral("INCOME"), numberOrNull(spec.income)},
                      {QStringLiteral("CLOSED"), StoredFormat::boolValue(spec.closed)}});
}

} // namespace Builders
