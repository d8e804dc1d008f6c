#include "modules/fuel/FuelAverage.h"
#include "data/Config.h"
#include "data/DisplayFormats.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"

#include <sqlite3.h>

namespace {

std::optional<double> number(sqlite3_stmt* st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, column);
    default: {
        // A number stored as text: its value when it is one.
        const QVariant v(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column))));
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    }
}

QString text(sqlite3_stmt* st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                             sqlite3_column_bytes(st, column));
}

QVariant stored(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// The rows come in odometer order from the (VEHICLEID, ODOMETER) index already; the rule's
// own sort then only confirms it.
std::vector<FillUp> loadFillUps(const Connection& connection, const QString& vehicle)
{
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT ID, FUELTYPE, ODOMETER, \"DATE\", QUANTITY, \"FULL\", MISSED, "
                                      "MILEAGE, CONSUMPTION, DISTANCEPERUNIT FROM FUEL WHERE VEHICLEID = ? "
                                      "ORDER BY ODOMETER, \"DATE\", ID"));
    st.bind({vehicle});
    sqlite3_stmt* s = st.get();
    std::vector<FillUp> rows;
    QString fuelType; // a vehicle has few fuel types: their texts are shared, not made per row
    while (st.step()) {
        FillUp row;
        row.id = sqlite3_column_int64(s, 0);
        if (sqlite3_column_type(s, 1) != SQLITE_NULL) {
            const QString type = text(s, 1);
            if (type != fuelType)
                fuelType = type;
            row.fuelType = fuelType;
        }
        row.odometer = number(s, 2);
        row.date = text(s, 3);
        row.quantity = number(s, 4).value_or(0.0);
        row.full = StoredFormat::toBool(st.value(5));
        row.missed = StoredFormat::toBool(st.value(6));
        row.mileage = number(s, 7);
        row.consumption = number(s, 8);
        row.distancePerUnit = number(s, 9);
        rows.push_back(std::move(row));
    }
    return rows;
}

struct Figures {
    std::optional<double> mileage;
    std::optional<double> consumption;
    std::optional<double> distancePerUnit;

    explicit Figures(const FillUp& row)
        : mileage(row.mileage), consumption(row.consumption), distancePerUnit(row.distancePerUnit)
    {
    }
    bool operator==(const Figures&) const = default;
};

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
    std::vector<Figures> before;
    before.reserve(rows.size());
    for (const FillUp& row : rows)
        before.emplace_back(row);

    Result result;
    result.outcome = FuelAverageRule::compute(rows, settings);

    SqliteStatement update(connection.handle(),
                           QStringLiteral("UPDATE FUEL SET MILEAGE = ?, CONSUMPTION = ?, DISTANCEPERUNIT = ? "
                                          "WHERE ID = ?"));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (Figures(rows[i]) == before[i])
            continue;
        sqlite3_reset(update.get());
        update.bind({stored(rows[i].mileage), stored(rows[i].consumption), stored(rows[i].distancePerUnit),
                     rows[i].id});
        update.run();
        ++result.rowsWritten;
    }
    if (result.rowsWritten > 0)
        connection.markWritten(QStringLiteral("FUEL"));
    tx.commit();
    return result;
}

FuelAverageOutcome FuelAverage::summary(const Connection& connection, const QString& vehicle,
                                        const FuelAverageSettings& settings)
{
    std::vector<FillUp> rows = loadFillUps(connection, vehicle);
    FuelAverageRule::sortByOdometer(rows);
    return FuelAverageRule::compute(rows, settings);
}
