// A Dataset's reading: the statement and its condition, the rows read and refreshed, their
// columns and values, the current row and the change buffer. The save is in DatasetWrite.cpp,
// the rows' order and the view in DatasetView.cpp.
#include "data/Dataset.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DatasetSnapshot.h"
#include "data/DatasetValues.h"
#include "data/SnapshotCache.h"
#include "data/SqliteStatement.h"
#include "data/SqlIdentifier.h"
#include "data/StoredFormat.h"

#include <QHash>
#include <QPointer>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

using Snapshot = DatasetSnapshot;

using SqlIdentifier::quoted;

// What the rows of a statement read now depend on besides its text and values: writes of
// other connections, the own connection's writes and the schema.
QString databaseState(sqlite3* db)
{
    SqliteStatement dataVersion(db, QStringLiteral("pragma data_version"));
    SqliteStatement schemaVersion(db, QStringLiteral("pragma schema_version"));
    dataVersion.step();
    schemaVersion.step();
    // The parts are joined in a fixed order, for example "7/3/120". readRows takes part 0 as
    // m_readDataVersion and isCurrent compares part 2, so that order must stay.
    return QStringLiteral("%1/%2/%3")
        .arg(dataVersion.value(0).toLongLong())
        .arg(schemaVersion.value(0).toLongLong())
        .arg(qlonglong(sqlite3_total_changes64(db)));
}

} // namespace

// ---------------------------------------------------------------------------------------

QVariant Dataset::RowView::value(int column) const
{
    // Goes through handleValue: a buffered change wins over the row as read, and a column out of
    // range throws.
    return m_dataset.handleValue(m_handle, column);
}

QVariant Dataset::RowView::value(const QString& column) const
{
    // column() throws "Field not found" for an unknown name instead of returning -1.
    return m_dataset.handleValue(m_handle, m_dataset.column(column));
}

bool Dataset::RowView::isNull(int column) const
{
    // A buffered change or an out-of-range column takes the route through value(), which reads the
    // change or throws. Only an unchanged row with a valid column asks the snapshot's type
    // directly, without building a QVariant.
    if (m_dataset.changeOf(m_handle) || column < 0 || column >= m_dataset.columnCount())
        return value(column).isNull();
    return m_dataset.m_data->type(m_handle, column) == Snapshot::Null;
}

QString Dataset::RowView::text(int column) const
{
    return value(column).toString();
}

double Dataset::RowView::number(int column) const
{
    // Same route as isNull. Read values are converted without a QVariant; text is parsed, so
    // "12.5" gives 12.5 and text that is no number gives 0, as do Null and Blob.
    if (m_dataset.changeOf(m_handle) || column < 0 || column >= m_dataset.columnCount())
        return value(column).toDouble();
    const Snapshot& data = *m_dataset.m_data;
    switch (data.type(m_handle, column)) {
    case Snapshot::Integer:
        return double(data.integer(m_handle, column));
    case Snapshot::Real:
        return data.real(m_handle, column);
    case Snapshot::Text: {
        const QByteArrayView bytes = data.text(m_handle, column);
        return QString::fromUtf8(bytes.data(), bytes.size()).toDouble();
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------

Dataset::Dataset(QString name, Connection* connection, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_connection(connection)
{
    // Connected first, so the row's blobs are stamped before any listener of the move reads
    // or changes the row.
    connect(this, &Dataset::currentRowChanged, this, &Dataset::stampCurrentRow);
}

Dataset::~Dataset() = default;

void Dataset::setConnection(Connection* connection)
{
    // Closing first drops the rows read through the old connection before the new one is used.
    close();
    m_connection = connection;
}

void Dataset::setStatement(const QString& sql, const QVariantList& params)
{
    // Clearing m_reader means a reader set for the earlier statement never serves this one. The
    // condition and order are kept and composed around the new statement.
    close();
    m_reader = nullptr;
    m_baseSql = sql;
    m_baseParams = params;
    composeStatement();
}

bool Dataset::setCondition(const QString& where, const QVariantList& params, const QString& orderBy)
{
    // Nothing is closed when all three match, and the false result tells the caller the dataset
    // was left open as it was.
    if (where == m_where && params == m_whereParams && orderBy == m_orderBy)
        return false;
    close();
    m_where = where;
    m_whereParams = params;
    m_orderBy = orderBy;
    composeStatement();
    return true;
}

// The statement as a subquery, which SQLite flattens, so that the condition and the order
// use the table's indexes as if they were written into the statement itself.
void Dataset::composeStatement()
{
    // With neither condition nor order, the statement and its values are used exactly as given.
    if (m_where.isEmpty() && m_orderBy.isEmpty()) {
        m_sql = m_baseSql;
        m_params = m_baseParams;
        return;
    }
    // For example, "SELECT * FROM FUEL;" with the condition "ID > ?" becomes "SELECT * FROM
    // (SELECT * FROM FUEL) WHERE ID > ?". The semicolon is stripped because it cannot stand inside
    // the parentheses.
    m_sql = QStringLiteral("SELECT * FROM (%1)").arg(DatasetValues::withoutSemicolon(m_baseSql));
    if (!m_where.isEmpty())
        m_sql += QStringLiteral(" WHERE ") + m_where;
    if (!m_orderBy.isEmpty())
        m_sql += QStringLiteral(" ORDER BY ") + m_orderBy;
    // The statement's values come first because its placeholders precede those of the condition in
    // the composed text.
    m_params = m_baseParams + m_whereParams;
}

QString Dataset::table() const
{
    return m_data ? m_data->table : QString();
}

int Dataset::storedCount() const
{
    return m_data ? m_data->rows : 0;
}

std::shared_ptr<const DatasetSnapshot> Dataset::read(const QString& state) const
{
    // A reader set on the dataset replaces the connection, and the state is not used for it.
    if (m_reader)
        return m_reader(m_sql, m_params);
    // readRows has already thrown when there is no connection.
    sqlite3* db = m_connection->handle();
    // Rows read a block at a time are not shared: each dataset reads the blocks it shows.
    if (m_pagedAbove > 0)
        return Snapshot::readPaged(db, m_sql, m_params, m_pagedAbove);
    // Without a cache, every call reads the rows again.
    if (!m_cache)
        return Snapshot::read(db, m_sql, m_params);
    // "SELECT * FROM FUEL" and "SELECT * FROM FUEL;" read the same rows.
    QString key = state + QLatin1Char('\n') + DatasetValues::withoutSemicolon(m_sql);
    // Each value adds its type id and its text, so an integer 1 and a text "1" give different
    // keys.
    for (const QVariant& p : m_params) {
        const QVariant v = StoredFormat::bindable(p);
        key += QStringLiteral("\n%1:%2").arg(v.typeId()).arg(v.toString());
    }
    // A hit returns the very snapshot another dataset may hold. It is const, so neither can change
    // it.
    if (auto shared = m_cache->find(key))
        return shared;
    auto data = Snapshot::read(db, m_sql, m_params);
    m_cache->insert(key, data);
    return data;
}

QString Dataset::databaseStateNow() const
{
    return databaseState(m_connection->handle());
}

void Dataset::open()
{
    // Opening an open dataset does nothing. The first read uses row 0 as the fallback row.
    if (isOpen())
        return;
    readRows(0);
    emit reset();
    emit currentRowChanged(m_current);
}

void Dataset::close()
{
    // closed is emitted on every call, even when nothing is open. The aboutToReset/reset pair
    // follows only when rows were held.
    emit closed();
    if (!isOpen())
        return;
    emit aboutToReset();
    m_data.reset();
    m_blobStamps.clear();
    m_changes.clear();
    m_insertedCount = 0;
    // The generation is raised on every reset of the rows, so anything that noted the old
    // generation can tell the rows are no longer the same.
    ++m_generation;
    m_currentState.clear();
    // -1 stands for no rows read.
    m_readDataVersion = -1;
    m_order.clear();
    m_unplaced.clear();
    m_lastWrittenHandles.clear();
    m_byId.clear();
    m_byIdOf = nullptr;
    m_view.clear();
    m_current = -1;
    emit reset();
    emit currentRowChanged(m_current);
}

void Dataset::readRows(int fallbackRow)
{
    // The state is taken before the rows are read: another connection's commit while they are
    // read makes them count as older than they are, never as newer. Read before anything is
    // reset, so that a failed read leaves the old rows in place.
    if (!m_connection)
        throw databaseError(QStringLiteral("%1: no database connection").arg(m_name));
    const QString state = databaseStateNow();
    // The read may throw; no member has been changed before this point.
    auto data = read(state);
    // aboutToReset is emitted here, but reset is left to the callers (open, refresh), which emit
    // it once the current row is settled.
    emit aboutToReset();
    m_data = std::move(data);
    m_blobStamps.clear();
    m_changes.clear();
    m_insertedCount = 0;
    ++m_generation;
    m_currentState = state;
    // Part 0 of the state is the data version.
    m_readDataVersion = state.section(QLatin1Char('/'), 0, 0).toLongLong();
    m_order.clear();
    m_unplaced.clear();
    m_lastWrittenHandles.clear();
    m_byIdOf = nullptr;
    rebuildView(-1, fallbackRow);
}

void Dataset::refresh()
{
    if (!isOpen()) {
        open();
        return;
    }
    // Pending changes are neither written nor silently dropped by a re-read.
    if (hasChanges())
        throw databaseError(QStringLiteral("%1: Must apply updates before refreshing data.").arg(m_name));
    // The current record is remembered by id so that it stays current even when the re-read moves
    // it to another row. The id is 0 with no current row or no id column.
    const qint64 currentId = m_current >= 0 ? id(m_current) : 0;
    const int oldRow = m_current;
    // While nothing was written since the rows were read, they are what a re-read would give;
    // so are rows taken from the writes that made them (refreshRows), which only need their
    // places: found by the statement's order where the dataset can follow it, else by reading
    // the order of every row.
    bool read = true;
    // An empty state means the rows were never read or were closed, so they are always read.
    if (!m_currentState.isEmpty() && m_currentState == databaseStateNow()) {
        read = false;
        // Nothing to place: the view stays as it is, and only the reset pair is emitted.
        if (m_unplaced.empty()) {
            emit aboutToReset();
        } else if (!placeChangedRows()) {
            if (takeStatementOrder()) {
                emit aboutToReset();
                rebuildView(-1, oldRow);
            } else {
                read = true;
            }
        }
    }
    if (read)
        readRows(oldRow);
    // The record is sought only by a positive id; otherwise, or when it is gone, the row
    // rebuildView chose stays current.
    const int byId = currentId > 0 ? findId(currentId) : -1;
    if (byId >= 0)
        m_current = byId;
    // Every branch ends in reset and currentRowChanged, whether the rows were re-read, re-placed
    // or kept.
    emit reset();
    emit currentRowChanged(m_current);
}

// Only the own connection's writes are compared here, so another connection's commit does not make
// the rows stale for isCurrent. refresh compares the whole state.
bool Dataset::isCurrent() const
{
    // The state's last part counts the connection's own writes.
    return isOpen() && !m_currentState.isEmpty() && m_unplaced.empty()
           && m_currentState.section(QLatin1Char('/'), 2) == QString::number(sqlite3_total_changes64(m_connection->handle()));
}

bool Dataset::mayHold(const QSet<qint64>& rowIds) const
{
    if (!isOpen())
        return false;
    // An empty set, a statement without an id column, or rows from a reader give true, since the
    // dataset cannot rule the rows out.
    if (rowIds.isEmpty() || m_data->idColumn < 0 || m_reader)
        return true;
    for (const qint64 id : rowIds)
        if (handleOfId(id, true) >= 0)
            return true;
    // Beyond a few rows a look-up per row costs more than reading the rows again.
    constexpr int MostLookedUp = 500;
    if (rowIds.size() > MostLookedUp)
        return true;
    // For the ids {4, 9} this runs SELECT 1 FROM (statement) WHERE "ID" IN (?,?) LIMIT 1 with the
    // statement's values followed by 4 and 9. Marks and values are built in one loop, so they pair
    // up.
    QStringList marks;
    QVariantList params = m_params;
    for (const qint64 id : rowIds) {
        marks << QStringLiteral("?");
        params << id;
    }
    SqliteStatement st(m_connection->handle(),
                       QStringLiteral("SELECT 1 FROM (%1) WHERE %2 IN (%3) LIMIT 1")
                           .arg(DatasetValues::withoutSemicolon(m_sql), quoted(m_data->columns[size_t(m_data->idColumn)].name),
                                marks.join(QLatin1Char(','))));
    st.bind(params);
    return st.step();
}

// --- columns ----------------------------------------------------------------------------

int Dataset::columnCount() const
{
    // A closed dataset has no columns.
    return m_data ? int(m_data->columns.size()) : 0;
}

QString Dataset::columnName(int column) const
{
    // at() throws std::out_of_range for a column outside the rows read.
    return m_data->columns.at(size_t(column)).name;
}

QString Dataset::columnType(int column) const
{
    return m_data->columns.at(size_t(column)).type;
}

bool Dataset::isBlobColumn(int column) const
{
    return m_data->columns.at(size_t(column)).blob;
}

int Dataset::columnIndex(const QString& name) const
{
    // The name is upper-cased before the look-up, so "fuel_id" and "FUEL_ID" find the same column;
    // byName is looked up only with upper-case keys.
    return m_data ? m_data->byName.value(name.toUpper(), -1) : -1;
}

int Dataset::column(const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0)
        throw databaseError(QStringLiteral("%1: Field not found: \"%2\"").arg(m_name, name));
    return c;
}

// --- rows -------------------------------------------------------------------------------

int Dataset::handleAt(int row) const
{
    // A handle is the row's place in the snapshot for a stored row, or storedCount plus a running
    // count for an inserted one. The view lists the handles shown, in order.
    if (row < 0 || row >= rowCount())
        throw databaseError(QStringLiteral("%1: row %2 out of range").arg(m_name).arg(row));
    return m_view[size_t(row)];
}

const Dataset::Change* Dataset::changeOf(int handle) const
{
    const auto it = m_changes.find(handle);
    return it == m_changes.end() ? nullptr : &it->second;
}

QVariant Dataset::handleValue(int handle, int column) const
{
    if (column < 0 || column >= columnCount())
        throw databaseError(QStringLiteral("%1: column %2 out of range").arg(m_name).arg(column));
    // A buffered change holds every column, so once a row is changed its values are read from the
    // change alone.
    if (const Change* c = changeOf(handle))
        return c->values[size_t(column)];
    return m_data->value(handle, column);
}

QVariant Dataset::handleOriginal(int handle, int column) const
{
    const Change* c = changeOf(handle);
    // A change with a base answers with the base's values. An inserted row has no base and no
    // stored row, so its original is null.
    if (c && !c->base.empty())
        return c->base[size_t(column)];
    if (handle < storedCount())
        return m_data->value(handle, column);
    return QVariant();
}

bool Dataset::handleVisible(int handle) const
{
    const Change* c = changeOf(handle);
    // A handle with no change is visible only when it is a stored row. A change hides its row when
    // the row is deleted or gone.
    if (!c)
        return handle < storedCount();
    return c->kind != Change::Kind::Deleted && c->kind != Change::Kind::Gone;
}

QVariant Dataset::value(int row, int column) const
{
    return handleValue(handleAt(row), column);
}

QVariant Dataset::value(int row, const QString& column) const
{
    return value(row, this->column(column));
}

QVariant Dataset::originalValue(int row, int column) const
{
    return handleOriginal(handleAt(row), column);
}

DatasetRows Dataset::rowsShown() const
{
    // The handles and changed values are copied into shared structures, so later edits do not
    // alter what the caller holds. The snapshot itself is shared, and deleted and gone rows are
    // left out.
    DatasetRows rows;
    rows.m_data = m_data;
    rows.m_handles = std::make_shared<const std::vector<int>>(m_view);
    auto changed = std::make_shared<DatasetRows::ChangedValues>();
    for (const auto& [handle, change] : m_changes)
        if (change.kind != Change::Kind::Deleted && change.kind != Change::Kind::Gone)
            changed->emplace(handle, change.values);
    rows.m_changed = std::move(changed);
    return rows;
}

bool Dataset::WrittenRow::changed(int column) const
{
    // A write with no values before or after counts every column as changed.
    if (before.empty() || after.empty())
        return true;
    return !DatasetValues::sameValue(before[size_t(column)], after[size_t(column)]);
}

Dataset::RowState Dataset::rowState(int row) const
{
    const Change* c = changeOf(handleAt(row));
    // A row whose buffer was set back to its stored values reads as unchanged.
    if (!c || c->kind == Change::Kind::Stored)
        return RowState::Unchanged;
    return c->kind == Change::Kind::Inserted ? RowState::Inserted : RowState::Modified;
}

qint64 Dataset::id(int row) const
{
    // Without an id column every row's id is 0.
    if (!m_data || m_data->idColumn < 0)
        return 0;
    return value(row, m_data->idColumn).toLongLong();
}

int Dataset::findId(qint64 id) const
{
    if (!m_data || m_data->idColumn < 0)
        return -1;
    // A positive id is found through the handle look-up. Any other id is compared row by row, so
    // findId(0) finds the first row whose id is still null, as in a freshly appended row.
    if (id > 0) {
        const int handle = handleOfId(id, false);
        if (handle < 0 || !handleVisible(handle))
            return -1;
        const auto it = std::find(m_view.begin(), m_view.end(), handle);
        return it == m_view.end() ? -1 : int(it - m_view.begin());
    }
    for (int row = 0; row < rowCount(); ++row) {
        if (handleValue(m_view[size_t(row)], m_data->idColumn).toLongLong() == id)
            return row;
    }
    return -1;
}

int Dataset::find(const QString& column, const QVariant& value) const
{
    const int c = this->column(column);
    // The wanted value is put in its stored form before comparing. The first row of the view that
    // matches wins.
    const QVariant wanted = StoredFormat::bindable(value);
    for (int row = 0; row < rowCount(); ++row) {
        if (DatasetValues::sameValue(handleValue(m_view[size_t(row)], c), wanted))
            return row;
    }
    return -1;
}

// --- current row ------------------------------------------------------------------------

void Dataset::setCurrentRow(int row)
{
    // For example, with 5 rows a request for row 10 becomes 4 and one for -5 becomes -1; with no
    // rows, any request becomes -1.
    row = std::clamp(row, -1, rowCount() - 1);
    if (row == m_current)
        return;
    // The handle is taken before the listeners run, so that the same record can be found again
    // after them.
    const int handle = row >= 0 ? m_view[size_t(row)] : -1;
    MoveRequest request;
    // A listener refuses the move by setting request.refused.
    emit moveRequested(request);
    if (request.refused) {
        emit currentRowChanged(m_current); // views that moved already go back to the row
        return;
    }
    emit currentRowAboutToChange();
    // The guard may have changed the view (dropped the buffer); find the row again.
    if (handle >= 0 && (row >= rowCount() || m_view[size_t(row)] != handle)) {
        const auto it = std::find(m_view.begin(), m_view.end(), handle);
        row = it != m_view.end() ? int(it - m_view.begin()) : std::min(row, rowCount() - 1);
    }
    m_current = row;
    emit currentRowChanged(m_current);
}

bool Dataset::locateId(qint64 id)
{
    const int row = findId(id);
    if (row < 0)
        return false;
    setCurrentRow(row);
    // Checking the id also gives false when the move was clamped onto another record.
    return m_current >= 0 && this->id(m_current) == id; // false when the move was refused
}

QVariant Dataset::field(const QString& column) const
{
    // Even with no current row, an unknown column name still throws.
    if (m_current < 0) {
        this->column(column);
        return QVariant();
    }
    return value(m_current, column);
}

void Dataset::setField(const QString& column, const QVariant& value)
{
    if (m_current < 0)
        throw databaseError(QStringLiteral("%1: no current record").arg(m_name));
    setValue(m_current, column, value);
}

// --- change buffer ----------------------------------------------------------------------

// A change of a row as read, holding its values.
Dataset::Change Dataset::changeOfSnapshot(int handle, Change::Kind kind)
{
    // The order number grows with every change made or renewed, recording the order in which rows
    // were changed.
    Change c;
    c.kind = kind;
    c.order = ++m_changeOrder;
    c.values.reserve(size_t(columnCount()));
    for (int col = 0; col < columnCount(); ++col)
        c.values.push_back(m_data->value(handle, col));
    return c;
}

Dataset::Change& Dataset::editable(int handle)
{
    // The first edit of a row copies all its values as read into a Modified change. A Stored
    // change is turned back into Modified and given a new order number.
    auto it = m_changes.find(handle);
    if (it == m_changes.end()) {
        // The blobs as they are before the row's first edit are the ones it is saved against,
        // and so are the values: a row read by blocks keeps its block.
        if (handle < storedCount())
            m_data->keep(handle);
        stampBlobsIfPossible(handle);
        it = m_changes.emplace(handle, changeOfSnapshot(handle, Change::Kind::Modified)).first;
    } else if (it->second.kind == Change::Kind::Stored) {
        it->second.kind = Change::Kind::Modified;
        it->second.order = ++m_changeOrder;
    }
    return it->second;
}

int Dataset::appendRow()
{
    if (!isOpen())
        throw databaseError(QStringLiteral("%1: Operation cannot be performed on an inactive dataset").arg(m_name));
    emit currentRowAboutToChange();
    // For example, with 10 stored rows and 2 inserted before, the handle is 12. m_insertedCount
    // only restarts with the rows, so handles are not reused even after an inserted row is
    // deleted.
    const int handle = storedCount() + m_insertedCount++;
    Change c;
    c.kind = Change::Kind::Inserted;
    c.order = ++m_changeOrder;
    // Every column starts as null and there is no base.
    c.values.resize(size_t(columnCount()));
    m_changes.emplace(handle, std::move(c));
    emit aboutToReset();
    // The new row always goes at the end of the view, whatever the order, and becomes current
    // without asking moveRequested.
    m_view.push_back(handle);
    m_current = rowCount() - 1;
    emit reset();
    emit currentRowChanged(m_current);
    return m_current;
}

void Dataset::setValue(int row, int column, const QVariant& value)
{
    const int handle = handleAt(row);
    if (column < 0 || column >= columnCount())
        throw databaseError(QStringLiteral("%1: column %2 out of range").arg(m_name).arg(column));
    // Blob columns hold only a marker in values, so their bytes must go through setBlob.
    if (isBlobColumn(column))
        throw databaseError(QStringLiteral("%1: %2 is written with setBlob").arg(m_name, columnName(column)));
    const QVariant stored = StoredFormat::bindable(value);
    // A value that sameValue calls equal but of another type still counts as an edit, so the type
    // it is saved with follows the new value.
    if (DatasetValues::sameValue(handleValue(handle, column), stored)
        && handleValue(handle, column).typeId() == stored.typeId())
        return;
    editable(handle).values[size_t(column)] = stored;
    emit valueChanged(row, column);
}

void Dataset::setValue(int row, const QString& column, const QVariant& value)
{
    setValue(row, this->column(column), value);
}

void Dataset::deleteRow(int row)
{
    const int handle = handleAt(row);
    Change& c = editable(handle);
    // An inserted row that is deleted leaves nothing to write, so its change is dropped. A stored
    // row is marked Deleted and kept for the save.
    if (c.kind == Change::Kind::Inserted)
        m_changes.erase(handle);
    else
        c.kind = Change::Kind::Deleted;
    emit aboutToReset();
    m_view.erase(m_view.begin() + row);
    // The current index is kept, not the record: deleting a row above the current one makes the
    // next record current. Deleting the last row moves current to the new last row.
    m_current = std::min(m_current, rowCount() - 1);
    emit reset();
    emit currentRowChanged(m_current);
}

int Dataset::changeCount() const
{
    int n = 0;
    for (const auto& [handle, c] : m_changes) {
        // Stored and Gone changes are bookkeeping and are not counted as pending.
        if (c.kind == Change::Kind::Modified || c.kind == Change::Kind::Inserted || c.kind == Change::Kind::Deleted)
            ++n;
    }
    return n;
}

void Dataset::cancelUpdates()
{
    if (!isOpen())
        return;
    // The current row is remembered by handle so that rebuildView can keep it current.
    const int currentHandle = m_current >= 0 ? m_view[size_t(m_current)] : -1;
    for (auto it = m_changes.begin(); it != m_changes.end();) {
        Change& c = it->second;
        // Stored and Gone entries stay. Changes without a base (rows as read, and inserted rows)
        // are dropped, so the row reads from the snapshot again. Changes with a base go back to
        // those values and lose their pending blobs.
        if (c.kind == Change::Kind::Stored || c.kind == Change::Kind::Gone) {
            ++it;
        } else if (c.base.empty()) {
            it = m_changes.erase(it);
        } else {
            c.kind = Change::Kind::Stored;
            c.values = c.base;
            c.blobs.clear();
            ++it;
        }
    }
    ++m_generation;
    const int oldRow = m_current;
    emit aboutToReset();
    rebuildView(currentHandle, oldRow);
    emit reset();
    emit currentRowChanged(m_current);
}

void Dataset::requireTable() const
{
    // An empty table means the rows do not come from one table they could be written back to.
    if (!m_data || m_data->table.isEmpty())
        throw databaseError(QStringLiteral("%1: the rows of this statement can not be written").arg(m_name));
}

// --- blobs ------------------------------------------------------------------------------

bool Dataset::hasBlob(int row, int column) const
{
    // A blob column's value is only a marker, so this tells whether there is a blob without
    // reading its bytes.
    return !value(row, column).isNull();
}

QByteArray Dataset::blob(int row, int column) const
{
    const int handle = handleAt(row);
    // Bytes set with setBlob and not yet saved are returned without reading the database.
    if (const Change* c = changeOf(handle)) {
        const auto b = c->blobs.find(column);
        if (b != c->blobs.end())
            return b->second;
    }
    if (handleValue(handle, column).isNull())
        return QByteArray();
    requireTable();
    const auto& col = m_data->columns.at(size_t(column));
    // The bytes are read from the table by the row's id, so both the id column and the column's
    // origin must be known.
    if (m_data->idColumn < 0 || col.origin.isEmpty())
        throw databaseError(QStringLiteral("%1: %2 can not be read by itself").arg(m_name, col.name));
    // For example: SELECT "DATA", length("DATA") FROM "FUEL" WHERE "ID" = ?.
    SqliteStatement st(m_connection->handle(), QStringLiteral("SELECT %1, length(%1) FROM %2 WHERE %3 = ?")
                                                   .arg(quoted(col.origin), quoted(m_data->table),
                                                        quoted(m_data->columns[size_t(m_data->idColumn)].origin)));
    // The original id is used, so a row whose id was edited in the buffer is still found under the
    // id it was stored with.
    st.bind({handleOriginal(handle, m_data->idColumn)});
    if (!st.step())
        throw databaseError(QStringLiteral("%1: the record is no longer there").arg(m_name));
    const QVariant v = st.value(0);
    // A value stored as text is handed back as its UTF-8 bytes.
    QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    // The first bytes read of a row not stamped yet are its stamp's bytes.
    const Change* c = changeOf(handle);
    // A stamp is kept only for a stored row with no base that holds a non-null blob of a column
    // compared by length, and only once per row and column.
    if (col.byLength && handle < storedCount() && !(c && !c->base.empty()) && !v.isNull()
        && m_data->type(handle, column) == Snapshot::Blob && !m_blobStamps.count(DatasetValues::stampKey(handle, column)))
        keepStamp(handle, column, sqlite3_column_int64(st.get(), 1), bytes);
    return bytes;
}

void Dataset::setBlob(int row, int column, const QByteArray& data)
{
    const int handle = handleAt(row);
    if (column < 0 || column >= columnCount() || !isBlobColumn(column))
        throw databaseError(QStringLiteral("%1: column %2 holds no blob").arg(m_name).arg(column));
    Change& c = editable(handle);
    c.blobs[column] = data;
    // values gets an empty QByteArray as the marker, or null when the data is null, which clears
    // the blob. The bytes themselves live in blobs.
    c.values[size_t(column)] = data.isNull() ? QVariant() : QVariant(QByteArray());
    emit valueChanged(row, column);
}

std::size_t Dataset::snapshotBytes() const
{
    // A closed dataset holds no snapshot and counts 0 bytes.
    return m_data ? m_data->bytes() : 0;
}
