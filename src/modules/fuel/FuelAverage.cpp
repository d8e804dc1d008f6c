#include "modules/fuel/FuelAverage.h"
#include "data/Config.h"
#include "data/DisplayFormats.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"

#include <sqlite3.h>

namespace {

std::optional<double> number(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QVariant stored(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant();
}

std::vector<FillUp> loadFillUps(const Connection& connection, const QString& vehicle)
{
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT ID, FUELTYPE, ODOMETER, \"DATE\", QUANTITY, \"FULL\", MISSED, "
                                      "MILEAGE, CONSUMPTION, DISTANCEPERUNIT FROM FUEL WHERE VEHICLEID = ?"));
    st.bind({vehicle});
    std::vector<FillUp> rows;
    while (st.step()) {
        FillUp row;
        row.id = st.value(0).toLongLong();
        row.fuelType = st.value(1).toString();
        row.odometer = number(st.value(2));
        row.date = st.value(3).toString();
        row.quantity = number(st.value(4)).value_or(0.0);
        row.full = StoredFormat::toBool(st.value(5));
        row.missed = StoredFormat::toBool(st.value(6));
        row.mileage = number(st.value(7));
        row.consumption = number(st.value(8));
        row.distancePerUnit = number(st.value(9));
        rows.push_back(std::move(row));
    }
    return rows;
}

bool sameFigures(const FillUp& a, const FillUp& b)
{
    return a.mileage == b.mileage && a.consumption == b.consumption && a.distancePerUnit == b.distancePerUnit;
}

} // namespace

FuelAverageSettings FuelAverage::settings(int method, const QString& fuelType1, const QString& fuelType2)
{
    FuelAverageSettings s;
    s.method = method;
    s.offset = Config::instance().read(ConfigKeys::O_Offset);
    s.mask = DecimalMask::fromConfig();
    s.decimalSeparator = DisplayFormats::current().decimalSeparator;
    s.fuelType1 = fuelType1;
    s.fuelType2 = fuelType2;
    return s;
}

FuelAverage::Result FuelAverage::run(Connection& connection, const QString& vehicle,
                                     const FuelAverageSettings& settings)
{
    Transaction tx(connection);
    std::vector<FillUp> rows = loadFillUps(connection, vehicle);
    FuelAverageRule::sortByOdometer(rows);
    const std::vector<FillUp> before = rows;

    Result result;
    result.outcome = FuelAverageRule::compute(rows, settings);

    SqliteStatement update(connection.handle(),
                           QStringLiteral("UPDATE FUEL SET MILEAGE = ?, CONSUMPTION = ?, DISTANCEPERUNIT = ? "
                                          "WHERE ID = ?"));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (sameFigures(rows[i], before[i]))
            continue;
        sqlite3_reset(update.get());
        update.bind({stored(rows[i].mileage), stored(rows[i].consumption), stored(rows[i].distancePerUnit),
                     rows[i].id});
        update.run();
        ++result.rowsWritten;
    }
    tx.commit();
    return result;
}
