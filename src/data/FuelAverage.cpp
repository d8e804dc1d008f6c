#include "data/FuelAverage.h"
#include "data/Config.h"
#include "data/DisplayFormats.h"
#include "data/RunningTotals.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"

#include <QDataStream>

#include <sqlite3.h>

#include <algorithm>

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
// own sort then only confirms it. Only the fill-ups from fromOdometer up to toOdometer, where
// they are given.
std::vector<FillUp> loadFillUps(const Connection& connection, const QString& vehicle,
                                std::optional<double> fromOdometer = std::nullopt,
                                std::optional<double> toOdometer = std::nullopt)
{
    QVariantList params{vehicle};
    QString range;
    if (fromOdometer) {
        range += QStringLiteral("AND ODOMETER >= ? ");
        params << *fromOdometer;
    }
    if (toOdometer) {
        range += QStringLiteral("AND ODOMETER <= ? ");
        params << *toOdometer;
    }
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT ID, FUELTYPE, ODOMETER, \"DATE\", QUANTITY, \"FULL\", MISSED, "
                                      "MILEAGE, CONSUMPTION, DISTANCEPERUNIT FROM FUEL WHERE VEHICLEID = ? %1"
                                      "ORDER BY ODOMETER, \"DATE\", ID")
                           .arg(range));
    st.bind(params);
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

// A mark as the rule reads it (StoredFormat::toBool), without a QVariant for stored numbers.
bool mark(SqliteStatement& st, int column)
{
    switch (sqlite3_column_type(st.get(), column)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(st.get(), column) != 0;
    case SQLITE_FLOAT:
        return sqlite3_column_double(st.get(), column) != 0.0;
    default:
        return StoredFormat::toBool(st.value(column));
    }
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

const QStringList& FuelAverage::vehicleColumns()
{
    static const QStringList columns{QStringLiteral("CONSUMPTION"), QStringLiteral("FUELTYPE1"),
                                     QStringLiteral("FUELTYPE2")};
    return columns;
}

namespace {

// Writes the figures of the rows that differ from what they were read with.
void writeChanged(Connection& connection, const std::vector<FillUp>& rows, const std::vector<Figures>& before,
                  FuelAverage::Result& result)
{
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
    qint64 id = 0; // 0: the type has no fill-up below fromOdometer; it is walked from its start
    double odometer = 0;
    FuelChainState state;
};

Anchor findAnchor(const Connection& connection, const QString& vehicle, const QString& fuelType, double fromOdometer)
{
    Anchor anchor;
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT ID, ODOMETER, \"FULL\", MISSED FROM FUEL "
                                      "WHERE VEHICLEID = ? AND FUELTYPE = ? AND ODOMETER < ? "
                                      "ORDER BY ODOMETER DESC, \"DATE\" DESC, ID DESC"));
    st.bind({vehicle, fuelType, fromOdometer});
    while (st.step()) {
        // Walking down, the last row seen is the type's first fill-up, also a fine anchor: it
        // only starts the chain, whatever follows.
        anchor.id = sqlite3_column_int64(st.get(), 0);
        anchor.odometer = sqlite3_column_double(st.get(), 1);
        if (mark(st, 2) || mark(st, 3))
            break;
    }
    anchor.state.previous = anchor.odometer;
    return anchor;
}

// Where the walk of one fuel type can stop: the odometer of the first full or missed fill-up
// of the type above toOdometer. The fill-ups after it keep their figures, since it closes (or
// breaks) the segment the change is in. None: the walk goes on to the type's last fill-up.
std::optional<double> findStop(const Connection& connection, const QString& vehicle, const QString& fuelType,
                               double toOdometer)
{
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT ODOMETER, \"FULL\", MISSED FROM FUEL "
                                      "WHERE VEHICLEID = ? AND FUELTYPE = ? AND ODOMETER > ? "
                                      "ORDER BY ODOMETER, \"DATE\", ID"));
    st.bind({vehicle, fuelType, toOdometer});
    while (st.step()) {
        if (mark(st, 1) || mark(st, 2))
            return sqlite3_column_double(st.get(), 0);
    }
    return std::nullopt;
}

// Everything the stored figures depend on besides the fill-ups: the vehicle's method and fuel
// types, O_Offset, the DefaultDecimal mask and the decimal separator. A run after a delete
// differs from another one only in the distance per unit of the fill-ups that start a chain,
// which RunningTotals::FuelFigures::startsClear follows.
QByteArray fingerprint(const FuelAverageSettings& s)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(s.method) << s.offset << qint32(s.mask.decimals()) << s.decimalSeparator << s.fuelType1
        << s.fuelType2;
    return bytes;
}

// Whether a walked fill-up of the type that starts its chain (the first one walked from the
// state, or one after a fill-up without odometer) keeps a distance per unit: only a walk after
// a delete takes it away.
bool aStartKeepsADistance(const std::vector<FillUp>& rows, std::size_t from, const QString& fuelType,
                          const FuelChainState& state)
{
    double previous = state.previous;
    for (std::size_t i = from; i < rows.size(); ++i) {
        if (rows[i].fuelType != fuelType)
            continue;
        if (previous == 0 && rows[i].distancePerUnit)
            return true;
        previous = rows[i].odometer.value_or(0.0);
    }
    return false;
}

// The used quantity of a fuel type as the walk over all its fill-ups sums it: every fill-up
// but the missed ones, and the first one even when it is marked as missed (it only starts the
// chain); a type whose only fill-up starts its chain has no figures. The sum over every
// fill-up is the connection's running total of the type, kept by the writes themselves; the
// first fill-up is one seek in the index that carries the quantity and the mark.
FuelWalkEnd usedQuantity(const Connection& connection, const QString& vehicle, const QString& fuelType)
{
    const RunningTotals::Group total = connection.totals().group(RunningTotals::Table::Fuel, vehicle, fuelType);
    FuelWalkEnd end;
    if (total.rows == 0)
        return end;
    end.used = total.value(RunningTotals::FuelUsed);
    end.lastWasStart = total.rows == 1;
    SqliteStatement first(connection.handle(),
                          QStringLiteral("SELECT QUANTITY, MISSED FROM FUEL WHERE VEHICLEID = ? AND FUELTYPE = ? "
                                         "ORDER BY ODOMETER, \"DATE\", ID LIMIT 1"));
    first.bind({vehicle, fuelType});
    if (first.step() && mark(first, 1))
        end.used += number(first.get(), 0).value_or(0.0);
    return end;
}

// Highest minus lowest fill-up odometer of the vehicle: two seeks in the (VEHICLEID, ODOMETER)
// index, where one statement asking for both would read the whole range.
double coveredDistance(const Connection& connection, const QString& vehicle)
{
    SqliteStatement lowest(connection.handle(), QStringLiteral("SELECT MIN(ODOMETER) FROM FUEL WHERE VEHICLEID = ?"));
    lowest.bind({vehicle});
    if (!lowest.step() || sqlite3_column_type(lowest.get(), 0) == SQLITE_NULL)
        return 0;
    SqliteStatement highest(connection.handle(), QStringLiteral("SELECT MAX(ODOMETER) FROM FUEL WHERE VEHICLEID = ?"));
    highest.bind({vehicle});
    highest.step();
    return sqlite3_column_double(highest.get(), 0) - sqlite3_column_double(lowest.get(), 0);
}

} // namespace

std::optional<FuelAverage::Span> FuelAverage::changedSpan(const std::vector<Dataset::WrittenRow>& written,
                                                          int odometerColumn)
{
    if (odometerColumn < 0)
        return std::nullopt;
    std::optional<Span> span;
    for (const Dataset::WrittenRow& row : written) {
        for (const std::vector<QVariant>* values : {&row.before, &row.after}) {
            if (values->empty())
                continue;
            const std::optional<double> odometer = StoredFormat::toNumber((*values)[size_t(odometerColumn)]);
            if (!odometer)
                return std::nullopt;
            if (!span)
                span = Span{*odometer, *odometer};
            span->from = std::min(span->from, *odometer);
            span->to = std::max(span->to, *odometer);
        }
    }
    return span;
}

FuelAverage::Result FuelAverage::run(Connection& connection, const QString& vehicle,
                                     const FuelAverageSettings& settings)
{
    Transaction tx(connection);
    std::vector<FillUp> rows = loadFillUps(connection, vehicle);
    FuelAverageRule::sortByOdometer(rows);
    const std::vector<Figures> before = figuresOf(rows);

    Result result;
    result.outcome = FuelAverageRule::compute(rows, settings);
    result.rowsRead = int(rows.size());
    writeChanged(connection, rows, before, result);
    // Every fill-up now carries what these settings give.
    RunningTotals::FuelFigures known{fingerprint(settings), true};
    for (const QString* fuelType : {&settings.fuelType1, &settings.fuelType2})
        if (!fuelType->isEmpty() && aStartKeepsADistance(rows, 0, *fuelType, {}))
            known.startsClear = false;
    connection.totals().setFuelFigures(vehicle, known);
    tx.commit();
    return result;
}

FuelAverage::Result FuelAverage::runFrom(Connection& connection, const QString& vehicle,
                                         const FuelAverageSettings& settings, std::optional<Span> changed)
{
    Transaction tx(connection);
    // The fill-ups outside the walk keep their figures: only where this connection knows that
    // they are what these settings give (after a delete, with no chain start keeping a
    // distance per unit, which the run takes away then).
    const std::optional<RunningTotals::FuelFigures> known = connection.totals().fuelFigures(vehicle);
    const bool current =
        known && known->settings == fingerprint(settings) && (known->startsClear || !settings.afterDelete);
    if (!changed || !current || hasOdometerGaps(connection, vehicle)) {
        Result result = run(connection, vehicle, settings);
        tx.commit();
        return result;
    }
    struct TypeWalk {
        const QString* fuelType;
        FuelTypeSummary* figures;
        Anchor anchor;
    };
    Result result;
    result.shortened = true;
    std::vector<TypeWalk> walks;
    if (!settings.fuelType1.isEmpty())
        walks.push_back({&settings.fuelType1, &result.outcome.type1, {}});
    if (!settings.fuelType2.isEmpty())
        walks.push_back({&settings.fuelType2, &result.outcome.type2, {}});

    // The fill-ups between the lowest anchor and the highest stop of the types.
    double lowest = changed->from;
    std::optional<double> highest = changed->to;
    for (TypeWalk& walk : walks) {
        walk.anchor = findAnchor(connection, vehicle, *walk.fuelType, changed->from);
        if (walk.anchor.id != 0)
            lowest = std::min(lowest, walk.anchor.odometer);
        const std::optional<double> stop = findStop(connection, vehicle, *walk.fuelType, changed->to);
        highest = stop && highest ? std::optional<double>(std::max(*highest, *stop)) : std::nullopt;
    }
    std::vector<FillUp> rows = loadFillUps(connection, vehicle, lowest, highest);
    FuelAverageRule::sortByOdometer(rows);
    const std::vector<Figures> before = figuresOf(rows);
    result.rowsRead = int(rows.size());

    const double covered = coveredDistance(connection, vehicle);
    bool startsClear = known->startsClear;
    for (const TypeWalk& walk : walks) {
        std::size_t from = 0;
        if (walk.anchor.id != 0) {
            const auto at = std::find_if(rows.begin(), rows.end(), [&](const FillUp& r) { return r.id == walk.anchor.id; });
            from = at == rows.end() ? rows.size() : std::size_t(at - rows.begin()) + 1;
        }
        FuelAverageRule::continueType(rows, from, *walk.fuelType, settings, result.outcome.closingConsumption,
                                      walk.anchor.state);
        // Walked from the type's start, the fill-up that starts it now is among the rows.
        if (walk.anchor.id == 0 && aStartKeepsADistance(rows, from, *walk.fuelType, walk.anchor.state))
            startsClear = false;
        *walk.figures = FuelAverageRule::summary(usedQuantity(connection, vehicle, *walk.fuelType), covered, settings);
    }
    writeChanged(connection, rows, before, result);
    if (startsClear != known->startsClear)
        connection.totals().setFuelFigures(vehicle, RunningTotals::FuelFigures{known->settings, startsClear});
    tx.commit();
    return result;
}

FuelAverageOutcome FuelAverage::summary(const Connection& connection, const QString& vehicle,
                                        const FuelAverageSettings& settings)
{
    if (hasOdometerGaps(connection, vehicle)) {
        std::vector<FillUp> rows = loadFillUps(connection, vehicle);
        FuelAverageRule::sortByOdometer(rows);
        return FuelAverageRule::compute(rows, settings);
    }
    // Without a gap in the odometers the walk's figures are its used quantities over the
    // covered distance: no fill-up needs to be read.
    FuelAverageOutcome outcome;
    const double covered = coveredDistance(connection, vehicle);
    if (!settings.fuelType1.isEmpty())
        outcome.type1 =
            FuelAverageRule::summary(usedQuantity(connection, vehicle, settings.fuelType1), covered, settings);
    if (!settings.fuelType2.isEmpty())
        outcome.type2 =
            FuelAverageRule::summary(usedQuantity(connection, vehicle, settings.fuelType2), covered, settings);
    return outcome;
}

FuelAverage::Refigured FuelAverage::refigure(Connection& connection, const QString& vehicle,
                                             const std::vector<Dataset::WrittenRow>& written, int odometerColumn)
{
    Refigured done;
    done.stat = ::FuelStat::compute(connection, vehicle);
    FuelAverageSettings s = settings(done.stat.consumptionMethod, done.stat.fuelType1, done.stat.fuelType2);
    // A deleted fill-up makes every figure after it open to change.
    s.afterDelete = std::any_of(written.begin(), written.end(),
                                [](const Dataset::WrittenRow& row) { return row.after.empty(); });
    done.average = runFrom(connection, vehicle, s,
                           written.empty() ? std::nullopt : changedSpan(written, odometerColumn));
    return done;
}

FuelAverage::Result FuelAverage::figureAdded(Connection& connection, const QString& vehicle,
                                             std::vector<FillUp>& added, const FuelAverageSettings& settings)
{
    Transaction tx(connection);
    // What the fill-ups carry after the import is no longer known here: the next save walks
    // every one.
    connection.totals().setFuelFigures(vehicle, std::nullopt);
    // The added fill-ups in the order they will be inserted: by odometer and date, ties in
    // their own order.
    std::stable_sort(added.begin(), added.end(), [](const FillUp& a, const FillUp& b) {
        if (a.odometer != b.odometer)
            return a.odometer < b.odometer;
        return a.date < b.date;
    });
    std::vector<FillUp> rows = loadFillUps(connection, vehicle);
    // The IDs they will get are above every stored one, in their order: the run sorts them so.
    qint64 next = 1;
    for (const FillUp& row : rows)
        next = std::max(next, row.id + 1);
    const qint64 firstAdded = next;
    const std::size_t stored = rows.size();
    for (FillUp& row : added) {
        row.id = next++;
        rows.push_back(row);
    }
    FuelAverageRule::sortByOdometer(rows);
    std::vector<Figures> before = figuresOf(rows);

    Result result;
    result.outcome = FuelAverageRule::compute(rows, settings);
    result.rowsRead = int(stored);
    // The added rows take their figures; the stored ones are written where they changed.
    std::vector<FillUp> storedRows;
    std::vector<Figures> storedBefore;
    storedRows.reserve(stored);
    storedBefore.reserve(stored);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id >= firstAdded) {
            added[std::size_t(rows[i].id - firstAdded)] = std::move(rows[i]);
        } else {
            storedRows.push_back(std::move(rows[i]));
            storedBefore.push_back(before[i]);
        }
    }
    for (FillUp& row : added)
        row.id = 0;
    writeChanged(connection, storedRows, storedBefore, result);
    tx.commit();
    return result;
}
