#include "data/Dataset.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DatasetOrder.h"
#include "data/DatasetSnapshot.h"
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

bool isNumber(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Int;
}

// Equal as stored values: numbers by value, everything else by type and content.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.typeId() == b.typeId() && a == b;
}

// What the rows of a statement read now depend on besides its text and values: writes of
// other connections, the own connection's writes and the schema.
QString databaseState(sqlite3* db)
{
    SqliteStatement dataVersion(db, QStringLiteral("pragma data_version"));
    SqliteStatement schemaVersion(db, QStringLiteral("pragma schema_version"));
    dataVersion.step();
    schemaVersion.step();
    return QStringLiteral("%1/%2/%3")
        .arg(dataVersion.value(0).toLongLong())
        .arg(schemaVersion.value(0).toLongLong())
        .arg(qlonglong(sqlite3_total_changes64(db)));
}

// Where the stamp of a blob cell read by its length is kept.
quint64 stampKey(int handle, int column)
{
    return (quint64(handle) << 32) | quint32(column);
}

// The statement without the semicolons and blanks it may end with.
QString withoutSemicolon(const QString& statement)
{
    QString sql = statement.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

// Ordering of the in-memory sort: NULL, then numbers, then texts (case-folded), then blobs.
struct SortValue {
    quint8 rank = 0;
    double number = 0;
    QString text;
};

SortValue sortValue(const QVariant& v)
{
    SortValue s;
    if (v.isNull())
        return s;
    if (isNumber(v)) {
        s.rank = 1;
        s.number = v.toDouble();
    } else if (v.typeId() == QMetaType::QByteArray) {
        s.rank = 3;
    } else {
        s.rank = 2;
        s.text = v.toString().toCaseFolded();
    }
    return s;
}

// The same straight from a cell as read, without a QVariant on the way.
SortValue sortValue(const Snapshot& data, int row, int column)
{
    SortValue s;
    switch (data.type(row, column)) {
    case Snapshot::Integer:
        s.rank = 1;
        s.number = double(data.integer(row, column));
        break;
    case Snapshot::Real:
        s.rank = 1;
        s.number = data.real(row, column);
        break;
    case Snapshot::Text: {
        const QByteArrayView bytes = data.text(row, column);
        s.rank = 2;
        s.text = QString::fromUtf8(bytes.data(), bytes.size()).toCaseFolded();
        break;
    }
    case Snapshot::Blob:
        s.rank = 3;
        break;
    default:
        break;
    }
    return s;
}

int compareSortValues(const SortValue& a, const SortValue& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.rank == 1)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    if (a.rank == 2)
        return a.text.compare(b.text);
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------

QVariant Dataset::RowView::value(int column) const
{
    return m_dataset.handleValue(m_handle, column);
}

QVariant Dataset::RowView::value(const QString& column) const
{
    return m_dataset.handleValue(m_handle, m_dataset.column(column));
}

bool Dataset::RowView::isNull(int column) const
{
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
    close();
    m_connection = connection;
}

void Dataset::setStatement(const QString& sql, const QVariantList& params)
{
    close();
    m_reader = nullptr;
    m_baseSql = sql;
    m_baseParams = params;
    composeStatement();
}

bool Dataset::setCondition(const QString& where, const QVariantList& params, const QString& orderBy)
{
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
    if (m_where.isEmpty() && m_orderBy.isEmpty()) {
        m_sql = m_baseSql;
        m_params = m_baseParams;
        return;
    }
    m_sql = QStringLiteral("SELECT * FROM (%1)").arg(withoutSemicolon(m_baseSql));
    if (!m_where.isEmpty())
        m_sql += QStringLiteral(" WHERE ") + m_where;
    if (!m_orderBy.isEmpty())
        m_sql += QStringLiteral(" ORDER BY ") + m_orderBy;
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

std::shared_ptr<const DatasetSnapshot> Dataset::read() const
{
    if (!m_connection)
        throw databaseError(QStringLiteral("%1: no database connection").arg(m_name));
    if (m_reader)
        return m_reader(m_sql, m_params);
    sqlite3* db = m_connection->handle();
    // Rows read a block at a time are not shared: each dataset reads the blocks it shows.
    if (m_pagedAbove > 0)
        return Snapshot::readPaged(db, m_sql, m_params, m_pagedAbove);
    if (!m_cache)
        return Snapshot::read(db, m_sql, m_params);
    // "SELECT * FROM FUEL" and "SELECT * FROM FUEL;" read the same rows.
    QString key = databaseState(db) + QLatin1Char('\n') + withoutSemicolon(m_sql);
    for (const QVariant& p : m_params) {
        const QVariant v = StoredFormat::bindable(p);
        key += QStringLiteral("\n%1:%2").arg(v.typeId()).arg(v.toString());
    }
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
    if (isOpen())
        return;
    readRows(0);
    emit reset();
    emit currentRowChanged(m_current);
}

void Dataset::close()
{
    emit closed();
    if (!isOpen())
        return;
    emit aboutToReset();
    m_data.reset();
    m_blobStamps.clear();
    m_changes.clear();
    m_insertedCount = 0;
    ++m_generation;
    m_currentState.clear();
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
    // Read before anything is reset, so that a failed read leaves the old rows in place.
    auto data = read();
    emit aboutToReset();
    m_data = std::move(data);
    m_blobStamps.clear();
    m_changes.clear();
    m_insertedCount = 0;
    ++m_generation;
    m_currentState = databaseStateNow();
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
    const qint64 currentId = m_current >= 0 ? id(m_current) : 0;
    const int oldRow = m_current;
    // While nothing was written since the rows were read, they are what a re-read would give;
    // so are rows taken from the writes that made them (refreshRows), which only need their
    // places: found by the statement's order where the dataset can follow it, else by reading
    // the order of every row.
    bool read = true;
    if (!m_currentState.isEmpty() && m_currentState == databaseStateNow()) {
        read = false;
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
    const int byId = currentId > 0 ? findId(currentId) : -1;
    if (byId >= 0)
        m_current = byId;
    emit reset();
    emit currentRowChanged(m_current);
}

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
    if (rowIds.isEmpty() || m_data->idColumn < 0 || m_reader)
        return true;
    for (const qint64 id : rowIds)
        if (handleOfId(id, true) >= 0)
            return true;
    // Beyond a few rows a look-up per row costs more than reading the rows again.
    constexpr int MostLookedUp = 500;
    if (rowIds.size() > MostLookedUp)
        return true;
    QStringList marks;
    QVariantList params = m_params;
    for (const qint64 id : rowIds) {
        marks << QStringLiteral("?");
        params << id;
    }
    SqliteStatement st(m_connection->handle(),
                       QStringLiteral("SELECT 1 FROM (%1) WHERE %2 IN (%3) LIMIT 1")
                           .arg(withoutSemicolon(m_sql), quoted(m_data->columns[size_t(m_data->idColumn)].name),
                                marks.join(QLatin1Char(','))));
    st.bind(params);
    return st.step();
}

// --- columns ----------------------------------------------------------------------------

int Dataset::columnCount() const
{
    return m_data ? int(m_data->columns.size()) : 0;
}

QString Dataset::columnName(int column) const
{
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
    if (const Change* c = changeOf(handle))
        return c->values[size_t(column)];
    return m_data->value(handle, column);
}

QVariant Dataset::handleOriginal(int handle, int column) const
{
    const Change* c = changeOf(handle);
    if (c && !c->base.empty())
        return c->base[size_t(column)];
    if (handle < storedCount())
        return m_data->value(handle, column);
    return QVariant();
}

bool Dataset::handleVisible(int handle) const
{
    const Change* c = changeOf(handle);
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

Dataset::RowState Dataset::rowState(int row) const
{
    const Change* c = changeOf(handleAt(row));
    if (!c || c->kind == Change::Kind::Stored)
        return RowState::Unchanged;
    return c->kind == Change::Kind::Inserted ? RowState::Inserted : RowState::Modified;
}

qint64 Dataset::id(int row) const
{
    if (!m_data || m_data->idColumn < 0)
        return 0;
    return value(row, m_data->idColumn).toLongLong();
}

int Dataset::findId(qint64 id) const
{
    if (!m_data || m_data->idColumn < 0)
        return -1;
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
    const QVariant wanted = StoredFormat::bindable(value);
    for (int row = 0; row < rowCount(); ++row) {
        if (sameValue(handleValue(m_view[size_t(row)], c), wanted))
            return row;
    }
    return -1;
}

// --- current row ------------------------------------------------------------------------

void Dataset::setCurrentRow(int row)
{
    row = std::clamp(row, -1, rowCount() - 1);
    if (row == m_current)
        return;
    const int handle = row >= 0 ? m_view[size_t(row)] : -1;
    MoveRequest request;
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
    return m_current >= 0 && this->id(m_current) == id; // false when the move was refused
}

QVariant Dataset::field(const QString& column) const
{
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
    const int handle = storedCount() + m_insertedCount++;
    Change c;
    c.kind = Change::Kind::Inserted;
    c.order = ++m_changeOrder;
    c.values.resize(size_t(columnCount()));
    m_changes.emplace(handle, std::move(c));
    emit aboutToReset();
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
    if (isBlobColumn(column))
        throw databaseError(QStringLiteral("%1: %2 is written with setBlob").arg(m_name, columnName(column)));
    const QVariant stored = StoredFormat::bindable(value);
    if (sameValue(handleValue(handle, column), stored)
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
    if (c.kind == Change::Kind::Inserted)
        m_changes.erase(handle);
    else
        c.kind = Change::Kind::Deleted;
    emit aboutToReset();
    m_view.erase(m_view.begin() + row);
    m_current = std::min(m_current, rowCount() - 1);
    emit reset();
    emit currentRowChanged(m_current);
}

int Dataset::changeCount() const
{
    int n = 0;
    for (const auto& [handle, c] : m_changes) {
        if (c.kind == Change::Kind::Modified || c.kind == Change::Kind::Inserted || c.kind == Change::Kind::Deleted)
            ++n;
    }
    return n;
}

void Dataset::cancelUpdates()
{
    if (!isOpen())
        return;
    const int currentHandle = m_current >= 0 ? m_view[size_t(m_current)] : -1;
    for (auto it = m_changes.begin(); it != m_changes.end();) {
        Change& c = it->second;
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
    if (!m_data || m_data->table.isEmpty())
        throw databaseError(QStringLiteral("%1: the rows of this statement can not be written").arg(m_name));
}

// The old-value check of an update or delete: the row's ID and the value every column had
// when read (or when this dataset last wrote it). Texts are compared as the bytes read, so
// that a text that is not valid UTF-8 still finds its row; blobs, which the dataset does
// not keep, are compared by their stamp (length and hash) in checkBlobsUnchanged.
struct Dataset::OldValues {
    QStringList terms;
    QVariantList params;
    std::vector<std::pair<int, QByteArray>> texts; // index into params -> bytes to bind
    std::vector<std::pair<int, BlobStamp>> blobs;  // column -> stamp of the stored blob

    QString where() const { return terms.join(QLatin1String(" AND ")); }
    // Binds params after the first values of a statement (those of its SET clause).
    void bind(SqliteStatement& st, QVariantList first) const
    {
        const int offset = int(first.size());
        first += params;
        st.bind(first);
        for (const auto& [index, bytes] : texts)
            sqlite3_bind_text64(st.get(), offset + index + 1, bytes.constData(), sqlite3_uint64(bytes.size()),
                                SQLITE_TRANSIENT, SQLITE_UTF8);
    }
};

QByteArray Dataset::originalText(int handle, int column) const
{
    const Change* c = changeOf(handle);
    if (c && !c->base.empty()) {
        const auto raw = c->rawBase.find(column);
        return raw != c->rawBase.end() ? raw->second : c->base[size_t(column)].toString().toUtf8();
    }
    return m_data->text(handle, column).toByteArray();
}

std::optional<BlobStamp> Dataset::originalBlob(int handle, int column) const
{
    const Change* c = changeOf(handle);
    if (c && !c->base.empty()) {
        const auto stamp = c->blobBase.find(column);
        if (stamp != c->blobBase.end())
            return stamp->second;
        return std::nullopt;
    }
    if (handle < storedCount() && m_data->type(handle, column) == Snapshot::Blob)
        return snapshotBlob(handle, column);
    return std::nullopt;
}

BlobStamp Dataset::snapshotBlob(int handle, int column) const
{
    if (!m_data->columns[size_t(column)].byLength)
        return m_data->blob(handle, column);
    const quint64 key = stampKey(handle, column);
    auto it = m_blobStamps.find(key);
    if (it == m_blobStamps.end()) {
        stampBlobs(handle);
        it = m_blobStamps.find(key);
    }
    return it != m_blobStamps.end() ? it->second : BlobStamp::changed();
}

// The stamp of a blob read by its length, from the bytes stored now: those of the blob read
// when the stored length is the one read, else a stamp that no stored blob matches.
void Dataset::keepStamp(int handle, int column, qint64 storedLength, QByteArrayView bytes) const
{
    const bool same = quint64(storedLength) == m_data->blob(handle, column).size;
    m_blobStamps[stampKey(handle, column)] = same ? BlobStamp::of(bytes) : BlobStamp::changed();
}

// Hashes the stored blobs of a row read from the snapshot whose columns hold blob lengths,
// by one statement, unless they were hashed since the rows were read. A row no longer stored
// keeps stamps that match nothing.
void Dataset::stampBlobs(int handle) const
{
    if (!m_data || handle < 0 || handle >= storedCount() || m_data->idColumn < 0 || m_data->table.isEmpty())
        return;
    const Change* change = changeOf(handle);
    if (change && !change->base.empty())
        return; // the row's stamps are those of its own write
    const auto& cols = m_data->columns;
    std::vector<int> which;
    QStringList select;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[size_t(c)].byLength && !cols[size_t(c)].origin.isEmpty() && m_data->type(handle, c) == Snapshot::Blob
            && !m_blobStamps.count(stampKey(handle, c))) {
            which.push_back(c);
            select << quoted(cols[size_t(c)].origin) << QStringLiteral("length(%1)").arg(quoted(cols[size_t(c)].origin));
        }
    }
    if (which.empty())
        return;
    SqliteStatement st(m_connection->handle(),
                       QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(select.join(QLatin1Char(',')), quoted(m_data->table), quoted(cols[size_t(m_data->idColumn)].origin)));
    st.bind({m_data->value(handle, m_data->idColumn)});
    const bool stored = st.step();
    for (int i = 0; i < int(which.size()); ++i) {
        const int c = which[size_t(i)];
        if (!stored || sqlite3_column_type(st.get(), 2 * i) == SQLITE_NULL) {
            m_blobStamps[stampKey(handle, c)] = BlobStamp::changed();
            continue;
        }
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st.get(), 2 * i));
        keepStamp(handle, c, sqlite3_column_int64(st.get(), 2 * i + 1),
                  QByteArrayView(data, sqlite3_column_bytes(st.get(), 2 * i)));
    }
}

// The row that becomes current is the one the user sees and may change: its blobs are
// stamped now. A stamp that can not be taken now is taken when the row is written.
void Dataset::stampCurrentRow()
{
    if (isOpen() && m_current >= 0)
        stampBlobsIfPossible(handleAt(m_current));
}

void Dataset::stampBlobsIfPossible(int handle) const
{
    try {
        stampBlobs(handle);
    } catch (const AppError&) {
    }
}

Dataset::OldValues Dataset::oldValues(int handle) const
{
    const auto& cols = m_data->columns;
    const int idCol = m_data->idColumn;
    OldValues old;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[size_t(c)].origin.isEmpty() || (m_keyOnly && c != idCol))
            continue;
        const QVariant original = handleOriginal(handle, c);
        if (original.typeId() == QMetaType::QByteArray) {
            if (const auto stamp = originalBlob(handle, c))
                old.blobs.emplace_back(c, *stamp);
            continue;
        }
        if (original.typeId() == QMetaType::QString)
            old.texts.emplace_back(int(old.params.size()), originalText(handle, c));
        old.terms << quoted(cols[size_t(c)].origin) + QLatin1String(" IS ?");
        old.params << original;
    }
    return old;
}

void Dataset::checkBlobsUnchanged(int handle, const OldValues& old) const
{
    if (old.blobs.empty())
        return;
    const auto& cols = m_data->columns;
    QStringList names;
    for (const auto& [column, stamp] : old.blobs)
        names << quoted(cols[size_t(column)].origin);
    SqliteStatement st(m_connection->handle(),
                       QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(names.join(QLatin1Char(',')), quoted(m_data->table),
                                quoted(cols[size_t(m_data->idColumn)].origin)));
    st.bind({handleOriginal(handle, m_data->idColumn)});
    if (!st.step())
        throw conflictError(handle);
    for (int i = 0; i < int(old.blobs.size()); ++i) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st.get(), i));
        if (sqlite3_column_type(st.get(), i) == SQLITE_NULL
            || BlobStamp::of(QByteArrayView(data, sqlite3_column_bytes(st.get(), i))) != old.blobs[size_t(i)].second)
            throw conflictError(handle);
    }
}

AppError Dataset::conflictError(int handle) const
{
    const int idCol = m_data->idColumn;
    const QVariant id = idCol >= 0 ? handleOriginal(handle, idCol) : QVariant();
    return ::conflictError(QStringLiteral("The record (%1, ID %2) has been changed or deleted by another user "
                                          "in the meantime. Nothing was saved; refresh and try again.")
                               .arg(m_data->table, id.toString()));
}

// Re-reads a written row so that its values are those stored (defaults, affinities); texts
// that are not valid UTF-8 and the stamps of blobs are kept for the next old-value check.
void Dataset::readBack(int handle, qint64 rowid, Change& change) const
{
    if (!readStored(rowid, change))
        throw conflictError(handle);
}

// The stored values of the row with this rowid into change.values; false when it is gone.
bool Dataset::readStored(qint64 rowid, Change& change) const
{
    const auto& cols = m_data->columns;
    QStringList select;
    std::vector<int> which;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[size_t(c)].origin.isEmpty())
            continue;
        select << quoted(cols[size_t(c)].origin);
        which.push_back(c);
    }
    SqliteStatement st(m_connection->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                                   .arg(select.join(QLatin1Char(',')), quoted(m_data->table)));
    st.bind({rowid});
    if (!st.step())
        return false;
    change.rawBase.clear();
    change.blobBase.clear();
    for (int i = 0; i < int(which.size()); ++i) {
        const int c = which[size_t(i)];
        const int type = sqlite3_column_type(st.get(), i);
        if (type != SQLITE_NULL && (type == SQLITE_BLOB || cols[size_t(c)].blob)) {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(st.get(), i));
            change.blobBase[c] = BlobStamp::of(QByteArrayView(data, sqlite3_column_bytes(st.get(), i)));
            change.values[size_t(c)] = QByteArray();
            continue;
        }
        if (type == SQLITE_TEXT) {
            const QByteArrayView bytes(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i)),
                                       sqlite3_column_bytes(st.get(), i));
            if (!bytes.isValidUtf8())
                change.rawBase[c] = bytes.toByteArray();
        }
        change.values[size_t(c)] = st.value(i);
    }
    return true;
}

// A change about to take base values of its own keeps what the snapshot knew beyond them.
void Dataset::keepOriginals(int handle, Change& change) const
{
    if (!change.base.empty() || handle >= storedCount())
        return;
    for (int c = 0; c < columnCount(); ++c) {
        const auto type = m_data->type(handle, c);
        if (type == Snapshot::Blob) {
            change.blobBase[c] = snapshotBlob(handle, c);
        } else if (type == Snapshot::Text) {
            const QByteArrayView bytes = m_data->text(handle, c);
            if (!bytes.isValidUtf8())
                change.rawBase[c] = bytes.toByteArray();
        }
    }
}

void Dataset::writeDelete(int handle)
{
    const OldValues old = oldValues(handle);
    checkBlobsUnchanged(handle, old);
    SqliteStatement st(m_connection->handle(), QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(m_data->table), old.where()));
    old.bind(st, {});
    if (st.run() != 1)
        throw conflictError(handle);
}

void Dataset::writeInsert(int handle, Change& change)
{
    const auto& cols = m_data->columns;
    QStringList names;
    QVariantList params;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[size_t(c)].origin.isEmpty())
            continue;
        QVariant v = change.values[size_t(c)];
        if (cols[size_t(c)].blob) {
            const auto b = change.blobs.find(c);
            if (b == change.blobs.end())
                continue;
            v = b->second.isNull() ? QVariant() : QVariant(b->second);
        }
        if (v.isNull())
            continue; // the column's default applies
        names << quoted(cols[size_t(c)].origin);
        params << v;
    }
    const QString table = quoted(m_data->table);
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    sqlite3* db = m_connection->handle();
    SqliteStatement st(db, sql);
    st.bind(params);
    st.run();
    readBack(handle, sqlite3_last_insert_rowid(db), change);
}

// Only the columns whose values differ from the old ones are set.
void Dataset::writeUpdate(int handle, Change& change)
{
    const auto& cols = m_data->columns;
    QStringList sets;
    QVariantList params;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[size_t(c)].origin.isEmpty())
            continue;
        if (cols[size_t(c)].blob) {
            const auto b = change.blobs.find(c);
            if (b == change.blobs.end())
                continue;
            sets << quoted(cols[size_t(c)].origin) + QLatin1String(" = ?");
            params << (b->second.isNull() ? QVariant() : QVariant(b->second));
        } else if (!sameValue(change.values[size_t(c)], handleOriginal(handle, c))) {
            sets << quoted(cols[size_t(c)].origin) + QLatin1String(" = ?");
            params << change.values[size_t(c)];
        }
    }
    if (sets.isEmpty()) {
        keepOriginals(handle, change);
        return;
    }
    const OldValues old = oldValues(handle);
    checkBlobsUnchanged(handle, old);
    SqliteStatement st(m_connection->handle(), QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                                   .arg(quoted(m_data->table), sets.join(QLatin1Char(',')), old.where()));
    old.bind(st, params);
    if (st.run() != 1)
        throw conflictError(handle);
    if (m_data->idColumn >= 0)
        readBack(handle, change.values[size_t(m_data->idColumn)].toLongLong(), change);
}

// Writes one buffered change and brings it to the state "as stored".
void Dataset::writeChange(int handle, Change& change)
{
    switch (change.kind) {
    case Change::Kind::Deleted:
        writeDelete(handle);
        change.kind = Change::Kind::Gone;
        return;
    case Change::Kind::Inserted:
        writeInsert(handle, change);
        break;
    default:
        writeUpdate(handle, change);
        break;
    }
    change.kind = Change::Kind::Stored;
    change.base = change.values;
    change.blobs.clear();
}

void Dataset::applyUpdates()
{
    if (!isOpen())
        return;
    std::vector<int> pending;
    for (const auto& [handle, c] : m_changes) {
        if (c.kind == Change::Kind::Modified || c.kind == Change::Kind::Inserted || c.kind == Change::Kind::Deleted)
            pending.push_back(handle);
    }
    if (pending.empty())
        return;
    requireTable();
    if (m_keyOnly && m_data->idColumn < 0)
        throw databaseError(QStringLiteral("%1: rows found by key need an ID column").arg(m_name));
    std::sort(pending.begin(), pending.end(),
              [this](int a, int b) { return m_changes.at(a).order < m_changes.at(b).order; });

    // Each write works on a copy of its row's change; the buffer itself changes only once
    // every write has succeeded, so a failure leaves it exactly as it was.
    std::vector<std::pair<int, Change>> written;
    written.reserve(pending.size());
    std::vector<WrittenRow> rows;
    Connection& connection = *m_connection;
    Transaction tx(connection);
    const bool wasCurrent = !m_currentState.isEmpty() && m_currentState == databaseStateNow();
    const int idCol = m_data->idColumn;
    for (const int handle : pending) {
        Change change = m_changes.at(handle);
        WrittenRow row;
        if (change.kind != Change::Kind::Inserted) {
            for (int c = 0; c < columnCount(); ++c)
                row.before.push_back(handleOriginal(handle, c));
        }
        writeChange(handle, change);
        if (change.kind != Change::Kind::Gone)
            row.after = change.values;
        if (idCol >= 0)
            row.id = (row.after.empty() ? row.before : row.after)[size_t(idCol)].toLongLong();
        rows.push_back(std::move(row));
        written.emplace_back(handle, std::move(change));
    }
    tx.commit();
    m_lastWritten = std::move(rows);
    m_writtenWhileCurrent = wasCurrent;
    m_currentState.clear();

    if (!tx.isOutermost())
        restoreOnRollback(m_changes);
    m_lastWrittenHandles.clear();
    for (auto& [handle, change] : written) {
        m_lastWrittenHandles.push_back(handle);
        m_changes[handle] = std::move(change);
    }
    emit valueChanged(-1, -1);
}

void Dataset::startOutsideWrite()
{
    m_writtenWhileCurrent = isOpen() && !m_currentState.isEmpty() && m_currentState == databaseStateNow();
}

void Dataset::refreshRows(const std::vector<qint64>& ids, bool complete)
{
    if (!isOpen())
        return;
    requireTable();
    if (m_data->idColumn < 0)
        throw databaseError(QStringLiteral("%1: rows found by key need an ID column").arg(m_name));
    // The rows of these IDs among the rows held.
    std::unordered_map<qint64, int> handles;
    for (const qint64 id : ids) {
        const int handle = handleOfId(id, true);
        handles.emplace(id, handle >= 0 && handleVisible(handle) ? handle : -1);
    }
    std::vector<std::pair<int, std::optional<Change>>> before;
    bool vouched = complete && m_writtenWhileCurrent;
    for (const auto& [id, handle] : handles) {
        if (handle < 0) {
            vouched = false; // a row this dataset does not hold: only a re-read brings it
            continue;
        }
        const auto it = m_changes.find(handle);
        if (it != m_changes.end() && it->second.kind != Change::Kind::Stored) {
            vouched = false; // pending edits stay as they are
            continue;
        }
        before.emplace_back(handle, it != m_changes.end() ? std::optional<Change>(it->second) : std::nullopt);
        Change change = it != m_changes.end() ? it->second : changeOfSnapshot(handle, Change::Kind::Stored);
        if (!readStored(id, change)) {
            change.kind = Change::Kind::Gone;
            vouched = false;
        }
        change.base = change.values;
        m_changes[handle] = std::move(change);
    }
    m_writtenWhileCurrent = false;
    m_currentState = vouched ? databaseStateNow() : QString();
    if (vouched) {
        for (const auto& [handle, change] : before)
            m_unplaced.push_back(handle);
        m_unplaced.insert(m_unplaced.end(), m_lastWrittenHandles.begin(), m_lastWrittenHandles.end());
    }
    m_lastWrittenHandles.clear();
    if (m_connection->inTransaction()) {
        // Should the caller roll back, these rows are as they were before.
        QPointer<Dataset> self(this);
        m_connection->onTransactionEnd([self, generation = m_generation, before = std::move(before)](bool committed) {
            if (committed || !self || self->m_generation != generation)
                return;
            for (const auto& [handle, change] : before) {
                if (change)
                    self->m_changes[handle] = *change;
                else
                    self->m_changes.erase(handle);
            }
            self->m_currentState.clear();
            emit self->valueChanged(-1, -1);
        });
    }
    emit valueChanged(-1, -1);
}

// The order of the statement's rows, by their IDs, without reading the rows themselves;
// false when the rows held are not exactly the statement's.
bool Dataset::takeStatementOrder()
{
    if (!m_data || m_data->idColumn < 0)
        return false;
    SqliteStatement st(m_connection->handle(), QStringLiteral("SELECT %1 FROM (%2)")
                                                   .arg(quoted(m_data->columns[size_t(m_data->idColumn)].name), withoutSemicolon(m_sql)));
    st.bind(m_params);
    std::unordered_map<qint64, int> handles;
    const int total = storedCount() + m_insertedCount;
    for (int h = 0; h < total; ++h) {
        if (!handleVisible(h))
            continue;
        const Change* c = changeOf(h);
        if (c && c->kind != Change::Kind::Stored)
            return false;
        const QVariant id = handleValue(h, m_data->idColumn);
        if (id.isNull())
            return false;
        handles.emplace(id.toLongLong(), h);
    }
    std::vector<int> order;
    order.reserve(handles.size());
    while (st.step()) {
        const auto it = handles.find(sqlite3_column_int64(st.get(), 0));
        if (it == handles.end())
            return false;
        order.push_back(it->second);
    }
    if (order.size() != handles.size())
        return false;
    m_order = std::move(order);
    m_orderEnd = total;
    m_unplaced.clear();
    return true;
}

// Puts the rows taken since the order was known (m_unplaced) in their places by the
// statement's own ORDER BY, after checking with one seek each that they still belong to the
// statement. False when that cannot be done exactly: an order the dataset cannot follow, a
// row that left the statement, a row whose place among rows of equal keys only SQLite knows,
// or so many rows that reading the whole order is cheaper.
bool Dataset::placeChangedRows()
{
    if (!m_data || m_data->idColumn < 0)
        return false;
    const int total = storedCount() + m_insertedCount;
    if (m_unplaced.size() > 1024 || (m_unplaced.size() > 64 && qint64(m_unplaced.size()) * 8 > total))
        return false;
    const auto keys = DatasetOrder::keysOf(m_connection->handle(), m_sql, *m_data);
    if (!keys)
        return false;

    std::vector<int> moved = m_unplaced;
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    // Rows that leave their old places: the moved ones and every row no longer shown.
    std::vector<char> out(size_t(total), 0);
    for (const int h : moved)
        out[size_t(h)] = 1;
    for (const auto& [h, c] : m_changes)
        if (c.kind == Change::Kind::Deleted || c.kind == Change::Kind::Gone)
            out[size_t(h)] = 1;
    for (int h = storedCount(); h < total; ++h)
        if (!handleVisible(h))
            out[size_t(h)] = 1;

    std::vector<int> placed;
    {
        SqliteStatement member(m_connection->handle(),
                               QStringLiteral("SELECT 1 FROM (%1) WHERE %2 = ?")
                                   .arg(withoutSemicolon(m_sql), quoted(m_data->columns[size_t(m_data->idColumn)].name)));
        for (const int h : moved) {
            if (!handleVisible(h))
                continue;
            for (const DatasetOrder::Key& key : *keys)
                if (orderCell(h, key.column).kind == DatasetOrder::Cell::Blob)
                    return false;
            QVariantList params = m_params;
            params << handleValue(h, m_data->idColumn);
            sqlite3_reset(member.get());
            member.bind(params);
            if (!member.step())
                return false;
            placed.push_back(h);
        }
    }
    const auto before = [&](int a, int b) { return compareInOrder(a, b, *keys) < 0; };
    std::sort(placed.begin(), placed.end(), before);
    for (std::size_t i = 1; i < placed.size(); ++i)
        if (compareInOrder(placed[i - 1], placed[i], *keys) == 0)
            return false;
    // Merges the placed rows into rows that are in order already; false on a tie.
    const auto merge = [&](const std::vector<int>& rows, const std::vector<int>& adding, std::vector<int>& merged) {
        merged.clear();
        merged.reserve(rows.size() + adding.size());
        auto from = rows.begin();
        for (const int h : adding) {
            const auto at = std::lower_bound(from, rows.end(), h, before);
            if (at != rows.end() && compareInOrder(*at, h, *keys) == 0)
                return false;
            merged.insert(merged.end(), from, at);
            merged.push_back(h);
            from = at;
        }
        merged.insert(merged.end(), from, rows.end());
        return true;
    };

    std::vector<int> staying;
    staying.reserve(size_t(total));
    if (m_order.empty()) {
        for (int h = 0; h < total; ++h)
            if (!out[size_t(h)])
                staying.push_back(h);
    } else {
        for (const int h : m_order)
            if (!out[size_t(h)])
                staying.push_back(h);
        for (int h = m_orderEnd; h < total; ++h)
            if (!out[size_t(h)])
                staying.push_back(h);
    }
    std::vector<int> order;
    if (!merge(staying, placed, order))
        return false;

    // The view, when it shows the statement's order: the rows shown stay where they are, the
    // placed rows that pass the filter join them.
    const int currentHandle = m_current >= 0 && m_current < rowCount() ? m_view[size_t(m_current)] : -1;
    const int oldRow = m_current;
    std::vector<int> view;
    if (m_sort.empty()) {
        std::vector<int> shown;
        shown.reserve(m_view.size());
        for (const int h : m_view)
            if (!out[size_t(h)])
                shown.push_back(h);
        std::vector<int> joining;
        for (const int h : placed)
            if (!m_filter || m_filter(RowView(*this, h)))
                joining.push_back(h);
        if (!merge(shown, joining, view))
            return false;
    }

    emit aboutToReset();
    m_order = std::move(order);
    m_orderEnd = total;
    m_unplaced.clear();
    if (!m_sort.empty()) {
        rebuildView(currentHandle, oldRow);
        return true;
    }
    m_view = std::move(view);
    keepCurrent(currentHandle, oldRow);
    return true;
}

DatasetOrder::Cell Dataset::orderCell(int handle, int column) const
{
    DatasetOrder::Cell cell;
    if (const Change* c = changeOf(handle)) {
        const QVariant& v = c->values[size_t(column)];
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            cell.kind = v.isNull() ? DatasetOrder::Cell::Null : DatasetOrder::Cell::Integer;
            cell.integer = v.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            cell.kind = v.isNull() ? DatasetOrder::Cell::Null : DatasetOrder::Cell::Real;
            cell.real = v.toDouble();
            break;
        case QMetaType::QByteArray:
            cell.kind = v.isNull() ? DatasetOrder::Cell::Null : DatasetOrder::Cell::Blob;
            break;
        default: {
            if (v.isNull())
                break;
            cell.kind = DatasetOrder::Cell::Text;
            // A text that is not valid UTF-8 is compared by the bytes stored.
            const auto raw = c->rawBase.find(column);
            cell.text = raw != c->rawBase.end() && c->base.size() > size_t(column) && sameValue(c->base[size_t(column)], v)
                ? raw->second
                : v.toString().toUtf8();
            break;
        }
        }
        return cell;
    }
    switch (m_data->type(handle, column)) {
    case Snapshot::Integer:
        cell.kind = DatasetOrder::Cell::Integer;
        cell.integer = m_data->integer(handle, column);
        break;
    case Snapshot::Real:
        cell.kind = DatasetOrder::Cell::Real;
        cell.real = m_data->real(handle, column);
        break;
    case Snapshot::Text:
        cell.kind = DatasetOrder::Cell::Text;
        cell.text = m_data->text(handle, column).toByteArray();
        break;
    case Snapshot::Blob:
        cell.kind = DatasetOrder::Cell::Blob;
        break;
    default:
        break;
    }
    return cell;
}

int Dataset::compareInOrder(int a, int b, const std::vector<DatasetOrder::Key>& keys) const
{
    for (const DatasetOrder::Key& key : keys) {
        const int r = DatasetOrder::compare(orderCell(a, key.column), orderCell(b, key.column));
        if (r != 0)
            return key.descending ? -r : r;
    }
    return 0;
}

// The stored row (a handle below storedCount) that the snapshot holds under this ID; -1 when
// there is none. With `index`, the rows' index by ID is made first where there is none yet
// (worth it where rows are looked up again and again, as after every save); else a missing
// index means one pass over the IDs.
int Dataset::storedHandleOfId(qint64 id, bool index) const
{
    const int idCol = m_data->idColumn;
    if (m_byIdOf != m_data.get() && !index) {
        for (int h = 0; h < storedCount(); ++h)
            if (m_data->type(h, idCol) == Snapshot::Integer && m_data->integer(h, idCol) == id)
                return h;
        return -1;
    }
    if (m_byIdOf != m_data.get()) {
        m_byId.clear();
        m_byId.reserve(size_t(storedCount()));
        for (int h = 0; h < storedCount(); ++h)
            if (m_data->type(h, idCol) == Snapshot::Integer)
                m_byId.push_back(h);
        const auto byId = [&](int a, int b) { return m_data->integer(a, idCol) < m_data->integer(b, idCol); };
        if (!std::is_sorted(m_byId.begin(), m_byId.end(), byId))
            std::sort(m_byId.begin(), m_byId.end(), byId);
        m_byIdOf = m_data.get();
    }
    const auto it = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                                     [&](int h, qint64 wanted) { return m_data->integer(h, idCol) < wanted; });
    return it != m_byId.end() && m_data->integer(*it, idCol) == id ? *it : -1;
}

// The row held under this ID, a shown one first: a stored row, else a row inserted since the
// rows were read; -1 when there is none.
int Dataset::handleOfId(qint64 id, bool index) const
{
    const int stored = storedHandleOfId(id, index);
    if (stored >= 0 && handleVisible(stored))
        return stored;
    const int idCol = m_data->idColumn;
    const int total = storedCount() + m_insertedCount;
    for (int h = storedCount(); h < total; ++h) {
        const Change* c = changeOf(h);
        if (c && handleVisible(h) && c->values[size_t(idCol)].toLongLong() == id)
            return h;
    }
    return stored;
}

std::vector<int> Dataset::naturalOrder() const
{
    const int total = storedCount() + m_insertedCount;
    std::vector<int> order;
    order.reserve(size_t(total));
    if (m_order.empty()) {
        for (int h = 0; h < total; ++h)
            order.push_back(h);
        return order;
    }
    order = m_order;
    for (int h = m_orderEnd; h < total; ++h)
        order.push_back(h);
    return order;
}

// Joined a caller's transaction: should the caller roll back, the rows are not stored after
// all and the buffer must hold what it held before.
void Dataset::restoreOnRollback(std::unordered_map<int, Change> before)
{
    QPointer<Dataset> self(this);
    m_connection->onTransactionEnd([self, generation = m_generation, before = std::move(before)](bool committed) {
        if (committed || !self || self->m_generation != generation)
            return;
        self->m_changes = before;
        self->m_currentState.clear();
        self->m_writtenWhileCurrent = false;
        emit self->valueChanged(-1, -1);
    });
}

// --- blobs ------------------------------------------------------------------------------

bool Dataset::hasBlob(int row, int column) const
{
    return !value(row, column).isNull();
}

QByteArray Dataset::blob(int row, int column) const
{
    const int handle = handleAt(row);
    if (const Change* c = changeOf(handle)) {
        const auto b = c->blobs.find(column);
        if (b != c->blobs.end())
            return b->second;
    }
    if (handleValue(handle, column).isNull())
        return QByteArray();
    requireTable();
    const auto& col = m_data->columns.at(size_t(column));
    if (m_data->idColumn < 0 || col.origin.isEmpty())
        throw databaseError(QStringLiteral("%1: %2 can not be read by itself").arg(m_name, col.name));
    SqliteStatement st(m_connection->handle(), QStringLiteral("SELECT %1, length(%1) FROM %2 WHERE %3 = ?")
                                                   .arg(quoted(col.origin), quoted(m_data->table),
                                                        quoted(m_data->columns[size_t(m_data->idColumn)].origin)));
    st.bind({handleOriginal(handle, m_data->idColumn)});
    if (!st.step())
        throw databaseError(QStringLiteral("%1: the record is no longer there").arg(m_name));
    const QVariant v = st.value(0);
    QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    // The first bytes read of a row not stamped yet are its stamp's bytes.
    const Change* c = changeOf(handle);
    if (col.byLength && handle < storedCount() && !(c && !c->base.empty()) && !v.isNull()
        && m_data->type(handle, column) == Snapshot::Blob && !m_blobStamps.count(stampKey(handle, column)))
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
    c.values[size_t(column)] = data.isNull() ? QVariant() : QVariant(QByteArray());
    emit valueChanged(row, column);
}

void Dataset::writeBlob(int row, int column, const QByteArray& data)
{
    const int handle = handleAt(row);
    if (column < 0 || column >= columnCount() || !isBlobColumn(column))
        throw databaseError(QStringLiteral("%1: column %2 holds no blob").arg(m_name).arg(column));
    requireTable();
    const auto& col = m_data->columns[size_t(column)];
    if (m_data->idColumn < 0 || col.origin.isEmpty()
        || (changeOf(handle) && changeOf(handle)->kind == Change::Kind::Inserted))
        throw databaseError(QStringLiteral("%1: %2 can only be written on a stored record").arg(m_name, col.name));

    Connection& connection = *m_connection;
    Transaction tx(connection);
    const OldValues old = oldValues(handle);
    checkBlobsUnchanged(handle, old);
    SqliteStatement st(connection.handle(), QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                                                .arg(quoted(m_data->table), quoted(col.origin), old.where()));
    old.bind(st, {data.isNull() ? QVariant() : QVariant(data)});
    if (st.run() != 1)
        throw conflictError(handle);
    tx.commit();

    const auto before = m_changes;
    // The row's old values now hold the written blob; its other pending edits stay pending.
    auto it = m_changes.find(handle);
    if (it == m_changes.end())
        it = m_changes.emplace(handle, changeOfSnapshot(handle, Change::Kind::Stored)).first;
    Change& c = it->second;
    if (c.base.empty()) {
        keepOriginals(handle, c);
        for (int i = 0; i < columnCount(); ++i)
            c.base.push_back(m_data->value(handle, i));
    }
    const QVariant stored = data.isNull() ? QVariant() : QVariant(QByteArray());
    c.base[size_t(column)] = stored;
    c.values[size_t(column)] = stored;
    c.blobs.erase(column);
    if (data.isNull())
        c.blobBase.erase(column);
    else
        c.blobBase[column] = BlobStamp::of(data);
    if (!tx.isOutermost())
        restoreOnRollback(before);
    emit valueChanged(row, column);
}

std::size_t Dataset::snapshotBytes() const
{
    return m_data ? m_data->bytes() : 0;
}

// --- view -------------------------------------------------------------------------------

void Dataset::setFilter(Filter filter)
{
    changeView([&] { m_filter = std::move(filter); });
}

void Dataset::setSort(std::vector<SortKey> keys)
{
    for (const SortKey& k : keys)
        column(k.column);
    changeView([&] { m_sort = std::move(keys); });
}

// A new filter or sort: announced as a move of the current row, which stays on its row when
// that row is still in the view.
void Dataset::changeView(const std::function<void()>& change)
{
    emit currentRowAboutToChange();
    const int currentHandle = m_current >= 0 && m_current < rowCount() ? m_view[size_t(m_current)] : -1;
    change();
    emit aboutToReset();
    rebuildView(currentHandle, 0);
    emit reset();
    emit currentRowChanged(m_current);
}

// Recomputes the rows that pass the filter, in sort order; the current row stays on
// keepHandle when it is still there, otherwise it goes to fallbackRow (within the view).
void Dataset::rebuildView(int keepHandle, int fallbackRow)
{
    m_view.clear();
    if (!m_data) {
        m_current = -1;
        return;
    }
    m_view.reserve(size_t(storedCount() + m_insertedCount));
    for (const int h : naturalOrder()) {
        if (handleVisible(h) && (!m_filter || m_filter(RowView(*this, h))))
            m_view.push_back(h);
    }
    if (!m_sort.empty() && m_view.size() > 1) {
        const size_t n = m_view.size();
        std::vector<std::vector<SortValue>> keys;
        std::vector<bool> descending;
        // Rows read by blocks: the sort columns of every row are read in one pass instead.
        std::vector<int> sortColumns;
        for (const SortKey& k : m_sort) {
            if (columnIndex(k.column) >= 0) {
                sortColumns.push_back(columnIndex(k.column));
                descending.push_back(k.order == Qt::DescendingOrder);
            }
        }
        std::shared_ptr<const Snapshot> narrow = m_data->isPaged() ? m_data->columnsOfEveryRow(sortColumns) : nullptr;
        for (size_t k = 0; k < sortColumns.size(); ++k) {
            const int c = sortColumns[k];
            const Snapshot& cells = narrow ? *narrow : *m_data;
            const int at = narrow ? int(k) : c;
            std::vector<SortValue> values(n);
            for (size_t i = 0; i < n; ++i) {
                const int h = m_view[i];
                values[i] = changeOf(h) ? sortValue(handleValue(h, c)) : sortValue(cells, h, at);
            }
            keys.push_back(std::move(values));
        }
        std::vector<int> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (size_t k = 0; k < keys.size(); ++k) {
                const int r = compareSortValues(keys[k][size_t(a)], keys[k][size_t(b)]);
                if (r != 0)
                    return descending[k] ? r > 0 : r < 0;
            }
            return false;
        });
        std::vector<int> sorted(n);
        for (size_t i = 0; i < n; ++i)
            sorted[i] = m_view[size_t(order[i])];
        m_view.swap(sorted);
    }
    keepCurrent(keepHandle, fallbackRow);
}

// The current row stays on keepHandle when the view still shows it, otherwise it goes to
// fallbackRow (within the view).
void Dataset::keepCurrent(int keepHandle, int fallbackRow)
{
    m_current = -1;
    if (keepHandle >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), keepHandle);
        if (it != m_view.end())
            m_current = int(it - m_view.begin());
    }
    if (m_current < 0 && !m_view.empty())
        m_current = std::clamp(fallbackRow, 0, rowCount() - 1);
}
