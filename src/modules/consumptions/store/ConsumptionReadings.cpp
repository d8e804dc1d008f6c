/*
 * Reads the CONSUMPTIONS rows of one TYPE as meter readings and writes back the figures that
 * MeterConsumption computes from them. recompute reads through ofType and lets MeterConsumption
 * list the changed rows. It updates only those rows' AVERAGE and CONSUMED inside a Transaction,
 * and when nothing changed it writes nothing.
 */
#include "modules/consumptions/store/ConsumptionReadings.h"

#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"

#include <sqlite3.h>

namespace ConsumptionReadings {

namespace {

QVariant stored(const std::optional<double>& value)
{
    // An absent figure is bound as NULL rather than 0.
    return value ? QVariant(*value) : QVariant();
}

} // namespace

std::vector<MeterReading> ofType(const Connection& connection, const QString& type)
{
    SqliteStatement st(connection.handle(), QStringLiteral("SELECT ID, \"DATE\", VALUE, AVERAGE, CONSUMED FROM "
                                                           "CONSUMPTIONS WHERE TYPE = ?"));
    st.bind({type});
    std::vector<MeterReading> readings;
    while (st.step()) {
        MeterReading r;
        r.id = st.value(0).toLongLong();
        // An unparseable DATE becomes an invalid QDate and an unreadable VALUE becomes 0.0, so
        // every row still yields a reading.
        r.date = StoredFormat::parseDate(st.value(1).toString()).value_or(QDate());
        r.value = StoredFormat::toNumber(st.value(2)).value_or(0.0);
        r.average = StoredFormat::toNumber(st.value(3));
        r.consumed = StoredFormat::toNumber(st.value(4));
        readings.push_back(r);
    }
    return readings;
}

MeterOutcome recompute(Connection& connection, const QString& type, const NumberMask& mask, const QString& dateFormat)
{
    MeterOutcome outcome = MeterConsumption::recompute(ofType(connection, type), mask, dateFormat);
    if (outcome.changed.empty())
        return outcome;
    Transaction tx(connection);
    SqliteStatement update(connection.handle(),
                           QStringLiteral("UPDATE CONSUMPTIONS SET AVERAGE = ?, CONSUMED = ? WHERE ID = ?"));
    for (const MeterFigures& f : outcome.changed) {
        // The single prepared UPDATE is reset before each rebind so it can run again for the next
        // changed row.
        sqlite3_reset(update.get());
        update.bind({stored(f.average), stored(f.consumed), f.id});
        update.run();
    }
    tx.commit();
    return outcome;
}

} // namespace ConsumptionReadings
