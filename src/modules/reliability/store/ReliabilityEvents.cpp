/*
 * Reads one vehicle's refuellings, repairs and breakdowns from the FUEL, SERVICE and BREAKDOWN
 * tables and turns each row into a ReliabilityIndex event. It also reads the vehicle's year and
 * first fuel type, and averages the counted refuellings' consumption. The refuellings helper feeds
 * both read and fuelReference, so both apply the same rule for which refuellings count. Stored
 * dates pass through dateOf, so a missing or unreadable date becomes an invalid QDate.
 */
#include "modules/reliability/store/ReliabilityEvents.h"

#include "data/Connection.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace ReliabilityEvents {

namespace {

using ReliabilityIndex::Event;
using ReliabilityIndex::Kind;

// The SERVICE.TYPE of a repair.
constexpr int repairType = 2;

// A null column gives an invalid QDate, and so does text that StoredFormat::parseDate cannot read.
QDate dateOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    return StoredFormat::parseDate(value.toString()).value_or(QDate());
}

// The counted refuellings: their consumption read as a number, neither empty nor 0.
std::vector<Event> refuellings(const Connection& connection, const QString& vehicle, const QString& fuelType)
{
    std::vector<Event> events;
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT \"DATE\", ODOMETER, CONSUMPTION FROM FUEL WHERE VEHICLEID = ? AND FUELTYPE = ? ORDER BY ID"),
        {vehicle, fuelType});
    while (q.next()) {
        const std::optional<double> consumption = StoredFormat::toNumber(q.value(2));
        // A row whose consumption is not a number or is 0 is not counted: consumptions 8, 0 and 6
        // give two events.
        if (!consumption || *consumption == 0)
            continue;
        Event e;
        e.kind = Kind::Fuel;
        e.date = dateOf(q.value(0));
        // The mileage keeps toNumber's optional as it is, with no default put in its place.
        e.mileage = StoredFormat::toNumber(q.value(1));
        e.fuelAverage = consumption;
        events.push_back(e);
    }
    return events;
}

} // namespace

// The result is not sorted by date: refuellings come first, then repairs, then breakdowns, each
// table in ID order.
std::vector<Event> read(const Connection& connection, const QString& vehicle, const QString& fuelType)
{
    std::vector<Event> events = refuellings(connection, vehicle, fuelType);
    QSqlQuery repairs = connection.exec(
        QStringLiteral("SELECT \"DATE\", ODOMETER, TOTALCOST FROM SERVICE WHERE VEHICLEID = ? AND TYPE = ? ORDER BY ID"),
        {vehicle, repairType});
    while (repairs.next()) {
        Event e;
        e.kind = Kind::Repair;
        e.date = dateOf(repairs.value(0));
        e.mileage = StoredFormat::toNumber(repairs.value(1));
        e.serviceCost = StoredFormat::toNumber(repairs.value(2));
        events.push_back(e);
    }
    QSqlQuery breakdowns = connection.exec(
        QStringLiteral("SELECT STARTDATE, ENDDATE, ODOMETER, COST FROM BREAKDOWN WHERE VEHICLEID = ? ORDER BY ID"), {vehicle});
    while (breakdowns.next()) {
        Event e;
        e.kind = Kind::Breakdown;
        e.date = dateOf(breakdowns.value(0));
        e.endDate = dateOf(breakdowns.value(1));
        e.mileage = StoredFormat::toNumber(breakdowns.value(2));
        e.breakdownCost = StoredFormat::toNumber(breakdowns.value(3));
        events.push_back(e);
    }
    return events;
}

VehicleFacts vehicleFacts(const Connection& connection, const QString& vehicle)
{
    VehicleFacts facts;
    // Only the first matching row is used; with no matching row both fields stay empty.
    QSqlQuery row = connection.exec(QStringLiteral("SELECT \"YEAR\", FUELTYPE1 FROM VEHICLE WHERE IDNAME = ?"), {vehicle});
    if (row.next()) {
        facts.year = row.value(0).toString().trimmed();
        facts.fuelType = row.value(1).toString();
    }
    return facts;
}

std::optional<double> fuelReference(const Connection& connection, const QString& vehicle, const QString& fuelType)
{
    const std::vector<Event> counted = refuellings(connection, vehicle, fuelType);
    if (counted.empty())
        return std::nullopt;
    double sum = 0;
    for (const Event& e : counted)
        sum += *e.fuelAverage;
    // Each fuelAverage holds a value here because refuellings drops rows without one; for example,
    // 8 and 6 average to 7.
    return sum / static_cast<double>(counted.size());
}

} // namespace ReliabilityEvents
