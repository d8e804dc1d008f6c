#include "data/FuelAverage.h"
#include "data/Config.h"
#include "data/DisplayFormats.h"
#include "data/RunningTotals.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"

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

// A fill-up that the walk reads as full and not missed closes a segment: its figures depend
// on every input of the computation (O_Offset, the method, the mask).
bool closes(bool full, bool missed)
{
    return full && !missed;
}

// The lower end of the walk of one fuel type below fromOdometer. The figures of the type's
// fill-ups up to the last full or missed one below the change (the anchor) cannot change
// with it; the walk still begins further down, after the full or missed fill-up below the
// segment of the nearest closing fill-up at or below the anchor, so that it recomputes those
// fill-ups, a closing one among them, and finds stored figures that other settings gave.
struct Lower {
    qint64 anchor = 0; // 0: no full or missed fill-up below the change
    qint64 start = 0;  // the walk begins after this fill-up; 0: at the type's first fill-up
    std::optional<double> odometer; // the lowest odometer read; none: no fill-up below the change
    FuelChainState state;
};

Lower findLower(const Connection& connection, const QString& vehicle, const QString& fuelType, double fromOdometer)
{
    Lower lower;
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT ID, ODOMETER, \"FULL\", MISSED FROM FUEL "
                                      "WHERE VEHICLEID = ? AND FUELTYPE = ? AND ODOMETER < ? "
                                      "ORDER BY ODOMETER DESC, \"DATE\" DESC, ID DESC"));
    st.bind({vehicle, fuelType, fromOdometer});
    bool closingSeen = false;
    while (st.step()) {
        // Walking down, the last row seen is the type's first fill-up, where a walk from the
        // type's start begins.
        const qint64 id = sqlite3_column_int64(st.get(), 0);
        lower.odometer = sqlite3_column_double(st.get(), 1);
        const bool full = mark(st, 2);
        const bool missed = mark(st, 3);
        if (!full && !missed)
            continue;
        if (lower.anchor == 0)
            lower.anchor = id;
        if (closingSeen) {
            lower.start = id;
            lower.state.previous = *lower.odometer;
            break;
        }
        closingSeen = closes(full, missed);
    }
    return lower;
}

// The upper end of the walk of one fuel type above toOdometer: the first full or missed
// fill-up above the change (the stop) closes or breaks the segment the change is in, so the
// fill-ups after it keep their figures; the walk goes on to the next closing fill-up after the
// stop, whose figures it recomputes to find stored figures that other settings gave.
struct Upper {
    bool any = false;  // the type has a fill-up above the change
    qint64 stop = 0;   // 0: no stop, every fill-up above the change can change
    std::optional<double> odometer; // the highest odometer read; none: to the type's last fill-up
};

Upper findUpper(const Connection& connection, const QString& vehicle, const QString& fuelType, double toOdometer)
{
    Upper upper;
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT ID, ODOMETER, \"FULL\", MISSED FROM FUEL "
                                      "WHERE VEHICLEID = ? AND FUELTYPE = ? AND ODOMETER > ? "
                                      "ORDER BY ODOMETER, \"DATE\", ID"));
    st.bind({vehicle, fuelType, toOdometer});
    while (st.step()) {
        upper.any = true;
        const bool full = mark(st, 2);
        const bool missed = mark(st, 3);
        if (upper.stop == 0) {
            if (full || missed)
                upper.stop = sqlite3_column_int64(st.get(), 0);
        } else if (closes(full, missed)) {
            upper.odometer = sqlite3_column_double(st.get(), 1);
            break;
        }
    }
    return upper;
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
    tx.commit();
    return result;
}

FuelAverage::Result FuelAverage::runFrom(Connection& connection, const QString& vehicle,
                                         const FuelAverageSettings& settings, std::optional<Span> changed)
{
    Transaction tx(connection);
    if (!changed || hasOdometerGaps(connection, vehicle)) {
        Result result = run(connection, vehicle, settings);
        tx.commit();
        return result;
    }
    struct TypeWalk {
        const QString* fuelType;
        FuelTypeSummary* figures;
        Lower lower;
        Upper upper;
    };
    Result result;
    result.shortened = true;
    std::vector<TypeWalk> walks;
    if (!settings.fuelType1.isEmpty())
        walks.push_back({&settings.fuelType1, &result.outcome.type1, {}, {}});
    if (!settings.fuelType2.isEmpty())
        walks.push_back({&settings.fuelType2, &result.outcome.type2, {}, {}});

    // The fill-ups between the lowest start and the highest upper end of the types.
    double lowest = changed->from;
    std::optional<double> highest = changed->to;
    for (TypeWalk& walk : walks) {
        walk.lower = findLower(connection, vehicle, *walk.fuelType, changed->from);
        if (walk.lower.odometer)
            lowest = std::min(lowest, *walk.lower.odometer);
        walk.upper = findUpper(connection, vehicle, *walk.fuelType, changed->to);
        if (walk.upper.any)
            highest = walk.upper.odometer && highest ? std::optional<double>(std::max(*highest, *walk.upper.odometer))
                                                     : std::nullopt;
    }
    std::vector<FillUp> rows = loadFillUps(connection, vehicle, lowest, highest);
    FuelAverageRule::sortByOdometer(rows);
    const std::vector<Figures> before = figuresOf(rows);
    result.rowsRead = int(rows.size());

    const auto position = [&](qint64 id) {
        const auto at = std::find_if(rows.begin(), rows.end(), [&](const FillUp& r) { return r.id == id; });
        return std::size_t(at - rows.begin());
    };
    const double covered = coveredDistance(connection, vehicle);
    for (const TypeWalk& walk : walks) {
        const std::size_t from = walk.lower.start != 0 ? position(walk.lower.start) + 1 : 0;
        FuelAverageRule::continueType(rows, from, *walk.fuelType, settings, result.outcome.closingConsumption,
                                      walk.lower.state);
        // Up to the anchor and after the stop the walk only recomputes what is stored. A
        // figure that differs there was computed with other settings (another O_Offset, method
        // or mask, of this installation before or of another one) or from other fill-ups; the
        // fill-ups beyond the rows read may carry such figures too, so every fill-up is walked.
        const std::size_t anchor = walk.lower.anchor != 0 ? position(walk.lower.anchor) : rows.size();
        const std::size_t stop = walk.upper.stop != 0 ? position(walk.upper.stop) : rows.size();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool confirms = (anchor < rows.size() && i <= anchor) || (stop < rows.size() && i > stop);
            if (confirms && rows[i].fuelType == *walk.fuelType && !(Figures(rows[i]) == before[i])) {
                Result full = run(connection, vehicle, settings);
                tx.commit();
                return full;
            }
        }
        *walk.figures = FuelAverageRule::summary(usedQuantity(connection, vehicle, *walk.fuelType), covered, settings);
    }
    writeChanged(connection, rows, before, result);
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
