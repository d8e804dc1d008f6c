/*
 * Reads a vehicle's fill-ups from FUEL, hands them to FuelAverageRule in odometer order and writes
 * back only the mileage, consumption and distance-per-unit figures that came out different. run
 * walks every fill-up. runFrom first finds, per configured fuel type, an anchor below the changed
 * odometer with the used quantity summed up to it, then continues from there. summary computes
 * without writing. The writing paths snapshot the figures right after sorting, so snapshot and
 * rows share the index order writeChanged relies on, and each commits its own Transaction.
 */
#include "modules/fuel/FuelAverage.h"
#include "data/Config.h"
#include "data/DisplayFormats.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

// Reads a column as a number whatever its storage class: NULL gives nothing, integers and reals
// give their value, and anything else is parsed as text, so '12.5' gives 12.5 and 'abc' gives
// nothing.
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
    // The text is read before its byte count, so the count is that of the UTF-8 form, and the
    // whole stored value is taken.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                             sqlite3_column_bytes(st, column));
}

QVariant stored(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// The rows come in odometer order from the (VEHICLEID, ODOMETER) index already; the rule's
// own sort then only confirms it.
// The fill-ups at or above fromOdometer only, when one is given.
std::vector<FillUp> loadFillUps(const Connection& connection, const QString& vehicle,
                                std::optional<double> fromOdometer = std::nullopt)
{
    // The optional lower bound adds one condition and one bound value; the sort keys are those
    // findAnchor walks down in reverse, so a row and its anchor are ordered alike.
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT ID, FUELTYPE, ODOMETER, \"DATE\", QUANTITY, \"FULL\", MISSED, "
                                      "MILEAGE, CONSUMPTION, DISTANCEPERUNIT FROM FUEL WHERE VEHICLEID = ? %1"
                                      "ORDER BY ODOMETER, \"DATE\", ID")
                           .arg(fromOdometer ? QStringLiteral("AND ODOMETER >= ? ") : QString()));
    st.bind(fromOdometer ? QVariantList{vehicle, *fromOdometer} : QVariantList{vehicle});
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
        // A missing or non-numeric quantity counts as 0, unlike the figure columns, which stay
        // absent.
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

// Snapshot of the three columns the rule rewrites; the defaulted comparison treats an absent
// figure and 0 as different, so clearing a figure is also written.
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

namespace {

// Writes the figures of the rows that differ from what they were read with.
void writeChanged(Connection& connection, const std::vector<FillUp>& rows, const std::vector<Figures>& before,
                  FuelAverage::Result& result)
{
    // One prepared UPDATE serves every changed row; before[i] must be the snapshot of rows[i],
    // which holds when it comes from figuresOf on the same sorted vector.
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
        result.changedIds.push_back(rows[i].id);
    }
}

std::vector<Figures> figuresOf(const std::vector<FillUp>& rows)
{
    std::vector<Figures> figures;
    figures.reserve(rows.size());
    for (const FillUp& row : rows)
        figures.emplace_back(row);
    return figures;
}

// A fill-up without odometer (or at 0, or with a text) starts a chain again wherever it
// stands; the sums of the shortened run do not cover that.
bool hasOdometerGaps(const Connection& connection, const QString& vehicle)
{
    // The numbered parameter ?1 lets one bound vehicle serve all three tests; ODOMETER >= '' holds
    // for text and blob values, since SQLite orders every number below them.
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT EXISTS (SELECT 1 FROM FUEL WHERE VEHICLEID = ?1 AND ODOMETER IS NULL) "
                                      "OR EXISTS (SELECT 1 FROM FUEL WHERE VEHICLEID = ?1 AND ODOMETER = 0) "
                                      "OR EXISTS (SELECT 1 FROM FUEL WHERE VEHICLEID = ?1 AND ODOMETER >= '')"));
    st.bind({vehicle});
    return st.step() && sqlite3_column_int(st.get(), 0) != 0;
}

// Where the walk of one fuel type takes up: the last full or missed fill-up of the type below
// fromOdometer (or else its first one), with the chain's state right after it.
struct Anchor {
    qint64 id = 0; // 0: the type has no fill-up below fromOdometer; it is walked whole
    double odometer = 0;
    FuelChainState state;
};

// Example: a type with fill-ups at 100 (40, missed, its first), 300 (30) and 500 (35, full) and
// fromOdometer 600 anchors at 500; the sum gives 0 + 30 + 35 = 65, the missed first fill-up adds
// its 40 back, so used is 105 and previous is 500.
Anchor findAnchor(const Connection& connection, const QString& vehicle, const QString& fuelType, double fromOdometer)
{
    Anchor anchor;
    QString date;
    {
        SqliteStatement st(connection.handle(),
                           QStringLiteral("SELECT ID, ODOMETER, IFNULL(\"DATE\", ''), \"FULL\", MISSED FROM FUEL "
                                          "WHERE VEHICLEID = ? AND FUELTYPE = ? AND ODOMETER < ? "
                                          "ORDER BY ODOMETER DESC, \"DATE\" DESC, ID DESC"));
        st.bind({vehicle, fuelType, fromOdometer});
        while (st.step()) {
            // Walking down, the last row seen is the type's first fill-up, also a fine anchor.
            anchor.id = sqlite3_column_int64(st.get(), 0);
            anchor.odometer = sqlite3_column_double(st.get(), 1);
            date = st.value(2).toString();
            if (StoredFormat::toBool(st.value(3)) || StoredFormat::toBool(st.value(4)))
                break;
        }
    }
    // With no fill-up of the type below fromOdometer the anchor keeps id 0 and a default chain
    // state.
    if (anchor.id == 0)
        return anchor;
    // Used quantity up to the anchor: every fill-up but the missed ones, and the first one
    // even when it is marked as missed (it only starts the chain).
    SqliteStatement sum(connection.handle(),
                        QStringLiteral("SELECT TOTAL(CASE WHEN MISSED THEN 0 ELSE QUANTITY END) FROM FUEL "
                                       "WHERE VEHICLEID = ?1 AND FUELTYPE = ?2 AND (ODOMETER < ?3 OR (ODOMETER = ?3 "
                                       "AND (IFNULL(\"DATE\", '') < ?4 OR (IFNULL(\"DATE\", '') = ?4 AND ID <= ?5))))"));
    // The (ODOMETER, DATE, ID) tie-break mirrors the load order, so fill-ups sharing the anchor's
    // odometer count only up to the anchor itself.
    sum.bind({vehicle, fuelType, anchor.odometer, date, anchor.id});
    sum.step();
    anchor.state.used = sqlite3_column_double(sum.get(), 0);
    SqliteStatement first(connection.handle(),
                          QStringLiteral("SELECT QUANTITY, MISSED FROM FUEL WHERE VEHICLEID = ? AND FUELTYPE = ? "
                                         "ORDER BY ODOMETER, \"DATE\", ID LIMIT 1"));
    first.bind({vehicle, fuelType});
    // The sum dropped the first fill-up if it was missed; its quantity is added back here, a
    // missing quantity counting as 0.
    if (first.step() && StoredFormat::toBool(first.value(1)))
        anchor.state.used += number(first.get(), 0).value_or(0.0);
    anchor.state.previous = anchor.odometer;
    return anchor;
}

} // namespace

FuelAverage::Result FuelAverage::run(Connection& connection, const QString& vehicle,
                                     const FuelAverageSettings& settings)
{
    Transaction tx(connection);
    std::vector<FillUp> rows = loadFillUps(connection, vehicle);
    FuelAverageRule::sortByOdometer(rows);
    // Taken after sorting and before compute, so writeChanged compares each row with its own
    // values as read.
    const std::vector<Figures> before = figuresOf(rows);

    Result result;
    result.outcome = FuelAverageRule::compute(rows, settings);
    writeChanged(connection, rows, before, result);
    tx.commit();
    return result;
}

FuelAverage::Result FuelAverage::runFrom(Connection& connection, const QString& vehicle,
                                         const FuelAverageSettings& settings, std::optional<double> fromOdometer)
{
    Transaction tx(connection);
    // Without a lower bound, or with a fill-up lacking a usable odometer, the whole run is done
    // inside this transaction.
    if (!fromOdometer || hasOdometerGaps(connection, vehicle)) {
        Result result = run(connection, vehicle, settings);
        tx.commit();
        return result;
    }
    // An empty fuel type gets an empty anchor and is not walked below.
    const Anchor anchor1 = settings.fuelType1.isEmpty() ? Anchor() : findAnchor(connection, vehicle, settings.fuelType1, *fromOdometer);
    const Anchor anchor2 = settings.fuelType2.isEmpty() ? Anchor() : findAnchor(connection, vehicle, settings.fuelType2, *fromOdometer);
    // Loading starts at the lowest anchor so every anchor row is itself loaded and its walk can
    // start just after it: fromOdometer 5000 with anchors at 4200 and 4600 loads from 4200.
    double lowest = *fromOdometer;
    for (const Anchor* a : {&anchor1, &anchor2}) {
        if (a->id != 0)
            lowest = std::min(lowest, a->odometer);
    }
    std::vector<FillUp> rows = loadFillUps(connection, vehicle, lowest);
    FuelAverageRule::sortByOdometer(rows);
    const std::vector<Figures> before = figuresOf(rows);

    double covered = 0;
    {
        SqliteStatement range(connection.handle(),
                              QStringLiteral("SELECT MIN(ODOMETER), MAX(ODOMETER) FROM FUEL WHERE VEHICLEID = ?"));
        range.bind({vehicle});
        // covered spans all the vehicle's fill-ups, not only the loaded ones: odometers 1000 to
        // 5000 give 4000; with no fill-up it stays 0.
        if (range.step() && sqlite3_column_type(range.get(), 0) != SQLITE_NULL)
            covered = sqlite3_column_double(range.get(), 1) - sqlite3_column_double(range.get(), 0);
    }
    Result result;
    result.shortened = true;
    // Each walk starts one row after its anchor, or at 0 when the type has none; an anchor not
    // among the loaded rows gives rows.size(), an empty walk. Both walks fill the same
    // result.outcome.closingConsumption.
    const auto walk = [&](const QString& fuelType, const Anchor& anchor) {
        std::size_t from = 0;
        if (anchor.id != 0) {
            const auto at = std::find_if(rows.begin(), rows.end(), [&](const FillUp& r) { return r.id == anchor.id; });
            from = at == rows.end() ? rows.size() : std::size_t(at - rows.begin()) + 1;
        }
        return FuelAverageRule::continueType(rows, from, fuelType, covered, settings,
                                             result.outcome.closingConsumption, anchor.state);
    };
    if (!settings.fuelType1.isEmpty())
        result.outcome.type1 = walk(settings.fuelType1, anchor1);
    if (!settings.fuelType2.isEmpty())
        result.outcome.type2 = walk(settings.fuelType2, anchor2);
    writeChanged(connection, rows, before, result);
    tx.commit();
    return result;
}

FuelAverageOutcome FuelAverage::summary(const Connection& connection, const QString& vehicle,
                                        const FuelAverageSettings& settings)
{
    // Reads outside any transaction and writes nothing; the outcome comes from the same compute
    // that run uses.
    std::vector<FillUp> rows = loadFillUps(connection, vehicle);
    FuelAverageRule::sortByOdometer(rows);
    return FuelAverageRule::compute(rows, settings);
}
