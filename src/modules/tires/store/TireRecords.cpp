/*
 * Carries out a tire's operations on TIRES and TIRETRACK, each in one transaction, and offers the
 * reads the tire pages need. perform sends each kind to mount, dismount or service. Each of these
 * changes the tire's row with a statement whose WHERE repeats the preconditions, and writes the
 * history row through insertTrack, which appends a TIRETRACK line with OwnedRows. A mount that
 * changes no row is refused before any history is written. Dismount and service check
 * mountedPosition first and then throw unless their update hit exactly one row. updateMileage
 * writes the sum of the history's mileages into TIRES.MILEAGE.
 */
#include "modules/tires/store/TireRecords.h"

#include "data/AppError.h"
#include "data/OwnedRows.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

#include <algorithm>

namespace TireRecords {

namespace {

// Empty text becomes a null QVariant, so the column is stored as NULL.
QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// An absent number likewise becomes NULL.
QVariant orNull(const std::optional<double>& number)
{
    return number ? QVariant(*number) : QVariant();
}

const char* flagColumn(Kind kind)
{
    switch (kind) {
    case Kind::Mount:
        return "MOUNT";
    case Kind::Dismount:
        return "DISMOUNT";
    case Kind::Inspection:
        return "INSPECTION";
    case Kind::Repair:
        return "REPAIR";
    case Kind::Other:
        return "OTHER";
    }
    // Reached only for a value outside the enumerators.
    return "OTHER";
}

// The history row of the operation, a line of the tire holding the vehicle and position it is
// at; the tire's row was changed before (mount) or is changed after (dismount) in the same
// transaction.
void insertTrack(Connection& connection, const Operation& op, int position, const std::optional<double>& mileage)
{
    // Only inspection, repair and other with a trip get MID 9 and SID; mount and dismount rows
    // never carry a trip, even if one is given.
    const bool linked = op.trip.has_value() && op.kind != Kind::Mount && op.kind != Kind::Dismount;
    // Only the kind's own flag column is set to 1; the other flag columns are not in the map.
    const QVariantMap values{{QLatin1String(flagColumn(op.kind)), 1},
                             {QStringLiteral("OPERATION"), op.text},
                             {QStringLiteral("DATE"), StoredFormat::dateValue(op.date)},
                             {QStringLiteral("ODOMETER"), op.odometer},
                             {QStringLiteral("COST"), orNull(op.cost)},
                             {QStringLiteral("TREAD"), orNull(op.tread)},
                             {QStringLiteral("PRESSURE"), orNull(op.pressure)},
                             {QStringLiteral("TECHNICIAN"), orNull(op.technician)},
                             {QStringLiteral("GARAGE"), orNull(op.garage)},
                             {QStringLiteral("NOTE"), op.note},
                             {QStringLiteral("MILEAGE"), orNull(mileage)},
                             {QStringLiteral("MID"), linked ? QVariant(9) : QVariant()},
                             {QStringLiteral("SID"), linked ? QVariant(*op.trip) : QVariant()}};
    // The vehicle and position go to appendLine as held values, apart from the written values.
    const QVariantMap held{{QStringLiteral("VEHICLE"), op.vehicle}, {QStringLiteral("POSITION"), position}};
    OwnedRows::appendLine(
        connection, trackLine(), op.tireId, held, [&](Connection&) { return values; }, op.user, op.now);
}

// The position of the tire while it is mounted on the vehicle.
std::optional<int> mountedPosition(const Connection& connection, const QString& tireId, const QString& vehicle)
{
    // A tire that is unmounted, or mounted on another vehicle, gives no position, so the caller
    // returns NotMounted.
    QSqlQuery q = connection.query(QStringLiteral("SELECT POSITION FROM TIRES WHERE TIREID = ? AND MOUNTED = 1 AND VEHICLE = ?"),
                                   {tireId, vehicle});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

// The guarded change of the tire's row must have found it: the checks before ran in the same
// transaction, so anything else is a failure.
void expectOneRow(const Connection& connection, const QString& tireId)
{
    // changes() counts the rows of the last statement; the throw leaves perform before
    // tx.commit().
    if (connection.changes() != 1)
        throw AppError(ErrorClass::DatabaseError, QStringLiteral("The tire %1 was not changed").arg(tireId));
}

Result mount(Connection& connection, const Operation& op)
{
    const QVariant user = orNull(op.user);
    const QVariant now = StoredFormat::dateTimeValue(op.now);
    // The WHERE checks that the tire is unmounted and active (COALESCE reads NULL flags as 0) and
    // that no tire of the vehicle holds the position, so two installations cannot both mount onto
    // one position.
    connection.exec(QStringLiteral("UPDATE TIRES SET VEHICLE = ?, POSITION = ?, MOUNTED = 1, MODIFIEDBY = ?, MODIFIEDON = ? "
                                   "WHERE TIREID = ? AND COALESCE(MOUNTED, 0) = 0 AND COALESCE(INACTIVE, 0) = 0 "
                                   "AND NOT EXISTS (SELECT 1 FROM TIRES WHERE VEHICLE = ? AND POSITION = ?)"),
                    {op.vehicle, op.position, user, now, op.tireId, op.vehicle, op.position});
    if (connection.changes() != 1) {
        // When nothing changed, a tire at vehicle and position means PositionTaken; otherwise the
        // tire is missing, mounted or inactive: NotFree.
        const bool taken = connection.scalar(QStringLiteral("SELECT COUNT(*) FROM TIRES WHERE VEHICLE = ? AND POSITION = ?"),
                                             {op.vehicle, op.position})
                               .toInt()
                           > 0;
        return {taken ? Outcome::PositionTaken : Outcome::NotFree, std::nullopt};
    }
    // A mount row carries no mileage; the next dismount measures from its ODOMETER.
    insertTrack(connection, op, op.position, std::nullopt);
    return {};
}

Result dismount(Connection& connection, const Operation& op)
{
    const std::optional<int> position = mountedPosition(connection, op.tireId, op.vehicle);
    if (!position)
        return {Outcome::NotMounted, std::nullopt};
    // The period ends at the tire's last mount, whatever vehicle it was mounted on before.
    const QVariant mounted = connection.scalar(
        QStringLiteral("SELECT ODOMETER FROM TIRETRACK WHERE TIREID = ? AND MOUNT = 1 ORDER BY ID DESC LIMIT 1"), {op.tireId});
    std::optional<double> mileage;
    // Mounted at 12000 and dismounted at 15500 gives 3500; dismounting at 11000 returns BelowMount
    // before anything is written. Without a previous mount row, or with a non-numeric odometer
    // there, mileage stays absent and the dismount still goes on.
    if (const std::optional<double> from = StoredFormat::toNumber(mounted)) {
        if (op.odometer < *from)
            return {Outcome::BelowMount, std::nullopt};
        mileage = op.odometer - *from;
    }
    // The history row is written while the tire's row still has its vehicle and position; the
    // update after clears them.
    insertTrack(connection, op, *position, mileage);
    connection.exec(QStringLiteral("UPDATE TIRES SET VEHICLE = NULL, POSITION = NULL, MOUNTED = 0, MODIFIEDBY = ?, "
                                   "MODIFIEDON = ? WHERE TIREID = ? AND MOUNTED = 1 AND VEHICLE = ?"),
                    {orNull(op.user), StoredFormat::dateTimeValue(op.now), op.tireId, op.vehicle});
    expectOneRow(connection, op.tireId);
    return {Outcome::Done, mileage};
}

Result service(Connection& connection, const Operation& op)
{
    const std::optional<int> position = mountedPosition(connection, op.tireId, op.vehicle);
    if (!position)
        return {Outcome::NotMounted, std::nullopt};
    // The tire's stamp records the operation.
    connection.exec(QStringLiteral("UPDATE TIRES SET MODIFIEDBY = ?, MODIFIEDON = ? WHERE TIREID = ? AND MOUNTED = 1 "
                                   "AND VEHICLE = ?"),
                    {orNull(op.user), StoredFormat::dateTimeValue(op.now), op.tireId, op.vehicle});
    expectOneRow(connection, op.tireId);
    insertTrack(connection, op, *position, std::nullopt);
    return {};
}

} // namespace

OwnedRows::Line trackLine()
{
    return OwnedRows::Line{
        .table = QStringLiteral("TIRETRACK"),
        .column = QStringLiteral("TIREID"),
        .ownerTable = QStringLiteral("TIRES"),
        .ownerKeyColumn = QStringLiteral("TIREID"),
        .copies = {{QStringLiteral("VEHICLE"), QStringLiteral("VEHICLE")},
                   {QStringLiteral("POSITION"), QStringLiteral("POSITION")}},
    };
}

QSet<int> occupiedPositions(const Connection& connection, const QString& vehicle)
{
    QSet<int> taken;
    // Only rows with a position count; dismounted tires have NULL vehicle and position.
    QSqlQuery q = connection.query(QStringLiteral("SELECT POSITION FROM TIRES WHERE VEHICLE = ? AND POSITION IS NOT NULL"),
                                   {vehicle});
    while (q.next())
        taken.insert(q.value(0).toInt());
    return taken;
}

std::optional<QString> typedDistance(const QString& start, const QString& end, QChar decimalSeparator)
{
    // Tested before parsing, so an empty value gives "0" even when the other is no number.
    if (start.isEmpty() || end.isEmpty())
        return QStringLiteral("0");
    const std::optional<double> from = StoredFormat::parseNumber(start, decimalSeparator);
    const std::optional<double> to = StoredFormat::parseNumber(end, decimalSeparator);
    if (!from || !to)
        return std::nullopt;
    // With a comma separator, "1200,5" to "1300" gives 99.5, written with a comma.
    return StoredFormat::formatNumber(*to - *from, 10, decimalSeparator);
}

QList<TripChoice> tripChoices(const Connection& connection, bool openOnly)
{
    QList<TripChoice> trips;
    // CLOSED is read with StoredFormat::toBool and the sort by name is done here with
    // localeAwareCompare, not in SQL.
    QSqlQuery q = connection.query(QStringLiteral("SELECT ID, NAME, DATEFROM, DRIVER, CLOSED FROM TRIP"));
    while (q.next())
        if (!openOnly || !StoredFormat::toBool(q.value(4)))
            trips.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    std::sort(trips.begin(), trips.end(), [](const TripChoice& a, const TripChoice& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return trips;
}

std::optional<double> mileageSum(const Connection& connection, const QString& tireId)
{
    // SUM skips NULL mileages and gives NULL when the tire has no row with one, which becomes
    // absent.
    return StoredFormat::toNumber(connection.scalar(QStringLiteral("SELECT SUM(MILEAGE) FROM TIRETRACK WHERE TIREID = ?"), {tireId}));
}

Result perform(Connection& connection, const Operation& operation)
{
    // Every kind runs inside this one transaction; refused outcomes are committed too, having
    // written nothing.
    Transaction tx(connection);
    Result result;
    switch (operation.kind) {
    case Kind::Mount:
        result = mount(connection, operation);
        break;
    case Kind::Dismount:
        result = dismount(connection, operation);
        break;
    default:
        result = service(connection, operation);
        break;
    }
    tx.commit();
    return result;
}

std::optional<double> updateMileage(Connection& connection, qint64 tiresId, const QString& user, const QDateTime& now)
{
    Transaction tx(connection);
    // tiresId is the row's ID; its TIREID is what the history lines are keyed on.
    const QString tireId = connection.scalar(QStringLiteral("SELECT TIREID FROM TIRES WHERE ID = ?"), {tiresId}).toString();
    const std::optional<double> sum = mileageSum(connection, tireId);
    // With no sum, TIRES.MILEAGE and its modifier pair stay as they were.
    if (sum) {
        connection.exec(QStringLiteral("UPDATE TIRES SET MILEAGE = ?, MODIFIEDBY = ?, MODIFIEDON = ? WHERE ID = ?"),
                        {*sum, orNull(user), StoredFormat::dateTimeValue(now), tiresId});
    }
    tx.commit();
    return sum;
}

} // namespace TireRecords
