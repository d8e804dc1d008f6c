#include "data/RunningTotals.h"

#include "data/AppError.h"
#include "data/SqlIdentifier.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"
#include "data/UnmappedScan.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

// The pre-update hook's declarations are behind this switch; the system library is built
// with it.
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK
#endif
#include <sqlite3.h>

#include <cmath>
#include <optional>

struct RunningTotals::SummedColumns {
    const char* table;
    const char* vehicle;
    const char* key; // nullptr: the rows form one group
    std::vector<const char*> columns;
    bool fuel = false; // the columns are COST, QUANTITY, MISSED (FuelValue)
};

namespace {

using Table = RunningTotals::Table;

// The tables in the order of RunningTotals::Table.
const std::array<RunningTotals::SummedColumns, RunningTotals::tableCount>& allSummedColumns()
{
    static const std::array<RunningTotals::SummedColumns, RunningTotals::tableCount> all{{
        {"FUEL", "VEHICLEID", "FUELTYPE", {"COST", "QUANTITY", "MISSED"}, true},
        {"EXPENSE", "VEHICLEID", "MID", {"TOTAL"}},
        {"LICENCE", "VEHICLEID", nullptr, {"PRICE"}},
        {"INCOME", "VEHICLEID", nullptr, {"COST"}},
        {"TIRE", "VEHICLEID", nullptr, {"COST"}},
        {"TIRES", "VEHICLE", nullptr, {"PURPRICE"}},
        {"TIRETRACK", "VEHICLE", nullptr, {"COST"}},
        {"TRIP", "VEHICLEID", nullptr, {"COST"}},
        {"ACCIDENT", "VEHICLEID", nullptr, {"COST"}},
        {"BREAKDOWN", "VEHICLEID", nullptr, {"COST"}},
        {"SERVICE", "VEHICLEID", "TYPE", {"PARTCOST", "MATERIALCOST", "LABORCOST", "OTHERCOST", "TOTALCOST"}},
    }};
    return all;
}

QMutex registryMutex;
QHash<sqlite3*, RunningTotals*>& registry()
{
    static QHash<sqlite3*, RunningTotals*> totals;
    return totals;
}

// A value as SQL's SUM() adds it: NULL adds nothing, a text its leading number.
double sqlNumber(sqlite3_value* value)
{
    return !value || sqlite3_value_type(value) == SQLITE_NULL ? 0.0 : sqlite3_value_double(value);
}

QVariant variantOf(sqlite3_value* value)
{
    switch (value ? sqlite3_value_type(value) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_NULL:
        return QVariant();
    default:
        return SqliteStatement::textOf(value);
    }
}

// A quantity as the consumption run reads a fill-up: a number, or a text that is one whole.
double runNumber(sqlite3_value* value)
{
    switch (value ? sqlite3_value_type(value) : SQLITE_NULL) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_NULL:
        return 0.0;
    default: {
        bool ok = false;
        const double d = QVariant(SqliteStatement::textOf(value)).toDouble(&ok);
        return ok ? d : 0.0;
    }
    }
}

// A mark as the run reads it (StoredFormat::toBool).
bool mark(sqlite3_value* value)
{
    switch (value ? sqlite3_value_type(value) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(value) != 0;
    case SQLITE_FLOAT:
        return sqlite3_value_double(value) != 0.0;
    case SQLITE_NULL:
        return false;
    default:
        return StoredFormat::toBool(variantOf(value));
    }
}

// What one row adds to its group: `columns` holds the row's values of the columns `summed`
// lists, in that order.
void contribution(const RunningTotals::SummedColumns& summed, sqlite3_value* const* columns, double* out)
{
    if (summed.fuel) {
        out[RunningTotals::FuelCost] = sqlNumber(columns[0]);
        out[RunningTotals::FuelQuantity] = sqlNumber(columns[1]);
        out[RunningTotals::FuelUsed] = mark(columns[2]) ? 0.0 : runNumber(columns[1]);
        return;
    }
    for (std::size_t i = 0; i < summed.columns.size(); ++i)
        out[i] = sqlNumber(columns[i]);
}

int valueCount(const RunningTotals::SummedColumns& summed)
{
    return summed.fuel ? 3 : int(summed.columns.size());
}

// Puts one row's values in (sign 1) or takes them out (-1). False when a sum is no finite
// number afterwards: taking the values out again would not leave the sum it had.
bool addTo(RunningTotals::Group& group, const RunningTotals::SummedColumns& summed, sqlite3_value* const* columns,
           int sign)
{
    double values[RunningTotals::maxValues] = {};
    contribution(summed, columns, values);
    group.rows += sign;
    if (group.rows <= 0) {
        // Nothing left: no residue of the values taken out.
        group = RunningTotals::Group();
        return true;
    }
    const int n = valueCount(summed);
    bool finite = true;
    for (int i = 0; i < n; ++i) {
        RunningTotals::Sum& sum = group.sums[std::size_t(i)];
        if (values[i] != 0.0)
            sum.add(sign * values[i]);
        finite = finite && sum.finite();
    }
    return finite;
}

} // namespace

void RunningTotals::Sum::add(double x)
{
    const double t = m_sum + x;
    if (std::fabs(m_sum) >= std::fabs(x))
        m_compensation += (m_sum - t) + x;
    else
        m_compensation += (x - t) + m_sum;
    m_sum = t;
}

RunningTotals::RunningTotals(sqlite3* db)
    : m_db(db), m_dataVersion(db, "pragma data_version"), m_schemaVersion(db, "pragma schema_version")
{
    QMutexLocker lock(&registryMutex);
    registry().insert(m_db, this);
}

RunningTotals::~RunningTotals()
{
    {
        QMutexLocker lock(&registryMutex);
        registry().remove(m_db);
    }
}

const RunningTotals::SummedColumns& RunningTotals::summedColumns(Table table)
{
    return allSummedColumns()[std::size_t(table)];
}

void RunningTotals::stepFailed(sqlite3* db)
{
    QMutexLocker lock(&registryMutex);
    RunningTotals* totals = registry().value(db);
    if (totals && sqlite3_get_autocommit(db) == 0)
        totals->m_unsure = true;
}

void RunningTotals::forgetAll()
{
    for (Kept& kept : m_kept)
        kept.clear();
    m_fuelFigures.clear();
}

void RunningTotals::forgetShapes()
{
    for (Shape& s : m_shapes)
        s = Shape();
}

void RunningTotals::loseUndo()
{
    if (!m_undo.before.isEmpty() || !m_undo.fuelFigures.isEmpty())
        m_undo.lost = true;
    if (m_commitUndo)
        m_commitUndo->lost = true;
}

void RunningTotals::undo(const Undo& undo)
{
    if (undo.lost) {
        forgetAll();
        return;
    }
    for (auto it = undo.before.cbegin(); it != undo.before.cend(); ++it) {
        Kept& kept = m_kept[std::size_t(it.key().first)];
        if (it.value())
            kept.insert(it.key().second, *it.value());
        else
            kept.remove(it.key().second);
    }
    for (auto it = undo.fuelFigures.cbegin(); it != undo.fuelFigures.cend(); ++it) {
        if (it.value())
            m_fuelFigures.insert(it.key(), *it.value());
        else
            m_fuelFigures.remove(it.key());
    }
}

void RunningTotals::checkDataVersion()
{
    const qint64 version = m_dataVersion.read();
    if (m_version == version)
        return;
    const qint64 schema = m_schemaVersion.read();
    if (m_version) {
        // Another connection committed: its rows are read again, and where it changed the
        // schema (dropped a column and added it again: the count stays, the places move) the
        // places of the columns as well.
        forgetAll();
        if (m_schema != schema)
            forgetShapes();
        // What a rollback would put back was read before that commit.
        loseUndo();
    }
    m_version = version;
    m_schema = schema;
}

const RunningTotals::Shape& RunningTotals::shape(Table table)
{
    Shape& s = m_shapes[std::size_t(table)];
    if (s.known)
        return s;
    const SummedColumns& summed = summedColumns(table);
    SqliteStatement st(m_db, QStringLiteral("SELECT cid, upper(name) FROM pragma_table_info(?)"));
    st.bind({QLatin1String(summed.table)});
    QHash<QString, int> cids;
    int columns = 0;
    while (st.step()) {
        const int cid = st.value(0).toInt();
        cids.insert(st.value(1).toString(), cid);
        columns = std::max(columns, cid + 1);
    }
    s.columns = columns;
    s.cids.clear();
    s.cids.push_back(cids.value(QLatin1String(summed.vehicle), -1));
    s.cids.push_back(summed.key ? cids.value(QLatin1String(summed.key), -1) : -1);
    for (const char* column : summed.columns)
        s.cids.push_back(cids.value(QLatin1String(column), -1));
    s.known = true;
    return s;
}

void RunningTotals::read(Table table, const QString& vehicle, Groups& groups)
{
    const SummedColumns& summed = summedColumns(table);
    const Shape& s = shape(table);
    if (s.cids[0] < 0)
        return; // the table has no vehicle column: nothing of a vehicle
    const auto column = [&](const char* name, int cid) {
        return cid < 0 || !name ? QStringLiteral("NULL") : SqlIdentifier::quoted(QLatin1String(name));
    };
    QStringList select{column(summed.key, s.cids[1])};
    for (std::size_t i = 0; i < summed.columns.size(); ++i)
        select << column(summed.columns[i], s.cids[i + 2]);
    SqliteStatement st(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                 .arg(select.join(QStringLiteral(", ")),
                                      SqlIdentifier::quoted(QLatin1String(summed.table)),
                                      SqlIdentifier::quoted(QLatin1String(summed.vehicle))));
    st.bind({vehicle});
    // The rows of a vehicle with very many of them are summed through the page cache, so that
    // the sum leaves no mapped file in the process's memory.
    std::optional<UnmappedScan> unmapped;
    if (UnmappedScan::exceeds(m_db,
                              QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                                  .arg(SqlIdentifier::quoted(QLatin1String(summed.table)),
                                       SqlIdentifier::quoted(QLatin1String(summed.vehicle))),
                              {vehicle}, 100000))
        unmapped.emplace(m_db);
    sqlite3_value* values[maxValues + 1] = {};
    const int n = int(summed.columns.size());
    // Rows of one key mostly follow each other (the index orders them so): its group is found
    // once for them, by the key's bytes as SQLite gives them.
    QByteArray key;
    Group* group = nullptr;
    while (st.step()) {
        QByteArrayView now;
        if (summed.key && sqlite3_column_type(st.get(), 0) != SQLITE_NULL) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
            if (text)
                now = QByteArrayView(text, sqlite3_column_bytes(st.get(), 0));
        }
        if (!group || now != QByteArrayView(key)) {
            key = now.toByteArray();
            group = &groups[QString::fromUtf8(key)];
        }
        for (int i = 0; i < n; ++i)
            values[i] = sqlite3_column_value(st.get(), i + 1);
        addTo(*group, summed, values, 1);
    }
    ++m_reads;
}

const RunningTotals::Groups& RunningTotals::of(Table table, const QString& vehicle)
{
    checkDataVersion();
    Kept& kept = m_kept[std::size_t(table)];
    auto found = kept.find(vehicle);
    if (found != kept.end())
        return *found;
    // Read inside a write transaction: a rollback forgets them again.
    if (sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE)
        remember(table, vehicle);
    Groups groups;
    read(table, vehicle, groups);
    return *kept.insert(vehicle, std::move(groups));
}

RunningTotals::Group RunningTotals::group(Table table, const QString& vehicle, const QString& key)
{
    return of(table, vehicle).value(key);
}

void RunningTotals::remember(Table table, const QString& vehicle)
{
    const QPair<int, QString> at(int(table), vehicle);
    if (m_undo.before.contains(at))
        return;
    const Kept& kept = m_kept[std::size_t(table)];
    const auto found = kept.constFind(vehicle);
    m_undo.before.insert(at, found == kept.constEnd() ? std::nullopt : std::optional<Groups>(*found));
}

std::optional<RunningTotals::FuelFigures> RunningTotals::fuelFigures(const QString& vehicle)
{
    checkDataVersion();
    const auto found = m_fuelFigures.constFind(vehicle);
    return found == m_fuelFigures.constEnd() ? std::nullopt : std::optional<FuelFigures>(*found);
}

void RunningTotals::setFuelFigures(const QString& vehicle, const std::optional<FuelFigures>& known)
{
    if (sqlite3_txn_state(m_db, "main") != SQLITE_TXN_WRITE) {
        // Outside a write transaction another connection may have written since the figures
        // were read: nothing is noted.
        m_fuelFigures.remove(vehicle);
        return;
    }
    // Inside it no other connection commits: a data version that moved did so before the
    // figures were read, and only what was known before is no longer so.
    checkDataVersion();
    if (!m_undo.fuelFigures.contains(vehicle)) {
        const auto found = m_fuelFigures.constFind(vehicle);
        m_undo.fuelFigures.insert(vehicle, found == m_fuelFigures.constEnd() ? std::nullopt
                                                                             : std::optional<FuelFigures>(*found));
    }
    if (known)
        m_fuelFigures.insert(vehicle, *known);
    else
        m_fuelFigures.remove(vehicle);
}

void RunningTotals::rowMoved(const QString& table, const QString& from, const QString& to)
{
    if (table != QLatin1String("FUEL"))
        return;
    for (const QString* vehicle : {&from, &to}) {
        const auto found = m_fuelFigures.constFind(*vehicle);
        if (found == m_fuelFigures.constEnd())
            continue;
        if (!m_undo.fuelFigures.contains(*vehicle))
            m_undo.fuelFigures.insert(*vehicle, *found);
        m_fuelFigures.erase(found);
    }
}

void RunningTotals::rowChanging(const char* tableName, int op)
{
    if (m_commitUndo) {
        // A write while the outcome of a commit is not known (a transaction that goes on after
        // its COMMIT failed): neither undo can tell what the sums were before it.
        m_commitUndo.reset();
        m_undo.lost = true;
    }
    for (int t = 0; t < tableCount; ++t) {
        if (m_kept[std::size_t(t)].isEmpty() || qstricmp(tableName, allSummedColumns()[std::size_t(t)].table) != 0)
            continue;
        apply(Table(t), op);
        return;
    }
}

void RunningTotals::apply(Table table, int op)
{
    const SummedColumns& summed = summedColumns(table);
    const Shape& s = m_shapes[std::size_t(table)];
    Kept& kept = m_kept[std::size_t(table)];
    if (!s.known || s.columns != sqlite3_preupdate_count(m_db)) {
        // Another shape than the one read: these sums cannot follow it.
        kept.clear();
        m_unsure = true;
        return;
    }
    const int n = int(summed.columns.size());
    const auto side = [&](bool old, int sign) {
        const auto value = [&](int cid) -> sqlite3_value* {
            sqlite3_value* v = nullptr;
            if (cid < 0)
                return nullptr;
            const int rc = old ? sqlite3_preupdate_old(m_db, cid, &v) : sqlite3_preupdate_new(m_db, cid, &v);
            return rc == SQLITE_OK ? v : nullptr;
        };
        const QString vehicle = SqliteStatement::textOf(value(s.cids[0]));
        const auto found = kept.find(vehicle);
        if (found == kept.end())
            return;
        remember(table, vehicle);
        const QString key = summed.key ? SqliteStatement::textOf(value(s.cids[1])) : QString();
        sqlite3_value* values[maxValues + 1] = {};
        for (int i = 0; i < n; ++i)
            values[i] = value(s.cids[std::size_t(i) + 2]);
        if (!addTo((*found)[key], summed, values, sign))
            kept.erase(found); // read again, as the rows are then, when next asked for
    };
    if (op != SQLITE_INSERT)
        side(true, -1);
    if (op != SQLITE_DELETE)
        side(false, 1);
}

void RunningTotals::committing()
{
    if (m_unsure)
        forgetAll();
    // SQLite may still fail to write the commit after asking this hook, and then takes the
    // transaction back.
    m_commitUndo = std::move(m_undo);
    m_undo = Undo();
    m_unsure = false;
}

void RunningTotals::rollingBack()
{
    undo(m_undo);
    m_undo = Undo();
    m_unsure = false;
}

void RunningTotals::commitDone()
{
    m_commitUndo.reset();
}

void RunningTotals::commitFailed()
{
    if (m_commitUndo)
        undo(*m_commitUndo);
    else
        forgetAll();
    m_commitUndo.reset();
    m_undo = Undo();
    m_unsure = false;
}

void RunningTotals::shapesChanged()
{
    forgetAll();
    forgetShapes();
    // Sums kept before the change may not fit the shapes a rollback brings back either.
    loseUndo();
}
