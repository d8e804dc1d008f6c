#include "data/Dataset.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/RowArena.h"
#include "data/SnapshotCache.h"
#include "data/SqliteStatement.h"
#include "data/SqlIdentifier.h"
#include "data/StoredFormat.h"

#include <QHash>
#include <QPointer>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

// The rows as read: immutable once loaded, so that edits live in the change buffer and a
// failed write never has to repair them. A cell takes 16 bytes; texts are UTF-8; both live
// in one arena.
struct DatasetSnapshot {
    struct Column {
        QString name;
        QString type;   // declared type, upper case
        QString origin; // column name in the table, "" for an expression
        bool blob = false;
    };
    enum CellType : quint8 { Null, Integer, Real, Text, Blob };
    struct Cell {
        union {
            qint64 i;
            double d;
            const char* s;
        };
        quint32 size;
        quint8 type;
    };

    std::vector<Column> columns;
    QHash<QString, int> byName; // upper-case name -> column
    QString table;              // the table every column comes from; "" when not writable
    int idColumn = -1;
    int rows = 0;
    std::vector<const Cell*> rowCells;
    RowArena arena;

    const Cell& cell(int row, int column) const { return rowCells[size_t(row)][column]; }

    static QVariant toVariant(const Cell& c)
    {
        switch (c.type) {
        case Integer:
            return qlonglong(c.i);
        case Real:
            return c.d;
        case Text:
            return QString::fromUtf8(c.s, qsizetype(c.size));
        case Blob:
            return QByteArray(); // placeholder: a stored blob, read by Dataset::blob()
        default:
            return QVariant();
        }
    }
};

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

std::shared_ptr<const Snapshot> readSnapshot(sqlite3* db, const QString& sql, const QVariantList& params)
{
    SqliteStatement st(db, sql);
    sqlite3_stmt* s = st.get();
    const int n = sqlite3_column_count(s);
    if (n == 0)
        throw databaseError(QStringLiteral("The statement returns no rows: %1").arg(sql));
    if (!sqlite3_stmt_readonly(s))
        throw databaseError(QStringLiteral("A dataset only reads; the statement writes: %1").arg(sql));
    st.bind(params);

    auto snap = std::make_shared<Snapshot>();
    snap->columns.resize(size_t(n));
    QString table;
    bool oneTable = true;
    for (int c = 0; c < n; ++c) {
        Snapshot::Column& col = snap->columns[size_t(c)];
        col.name = QString::fromUtf8(sqlite3_column_name(s, c));
        col.type = QString::fromUtf8(sqlite3_column_decltype(s, c)).toUpper();
        col.origin = QString::fromUtf8(sqlite3_column_origin_name(s, c));
        col.blob = col.type.contains(QLatin1String("BLOB"));
        const QString t = QString::fromUtf8(sqlite3_column_table_name(s, c));
        if (!t.isEmpty()) {
            if (table.isEmpty())
                table = t;
            else if (table.compare(t, Qt::CaseInsensitive) != 0)
                oneTable = false;
        }
        snap->byName.insert(col.name.toUpper(), c);
        if (!col.origin.isEmpty() && col.origin.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            snap->idColumn = c;
    }
    if (oneTable)
        snap->table = table;

    const size_t rowBytes = size_t(n) * sizeof(Snapshot::Cell);
    while (st.step()) {
        auto* cell = static_cast<Snapshot::Cell*>(snap->arena.allocate(rowBytes));
        snap->rowCells.push_back(cell);
        for (int c = 0; c < n; ++c, ++cell) {
            cell->size = 0;
            const int type = sqlite3_column_type(s, c);
            if (type == SQLITE_NULL) {
                cell->type = Snapshot::Null;
                cell->i = 0;
            } else if (type == SQLITE_BLOB || snap->columns[size_t(c)].blob) {
                cell->type = Snapshot::Blob;
                cell->i = 0;
            } else if (type == SQLITE_INTEGER) {
                cell->type = Snapshot::Integer;
                cell->i = sqlite3_column_int64(s, c);
            } else if (type == SQLITE_FLOAT) {
                cell->type = Snapshot::Real;
                cell->d = sqlite3_column_double(s, c);
            } else {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                const int size = sqlite3_column_bytes(s, c);
                cell->type = Snapshot::Text;
                cell->size = quint32(size);
                char* copy = static_cast<char*>(snap->arena.allocate(size_t(size)));
                std::memcpy(copy, text, size_t(size));
                cell->s = copy;
            }
        }
        ++snap->rows;
    }
    return snap;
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
SortValue sortValue(const Snapshot::Cell& c)
{
    SortValue s;
    switch (c.type) {
    case Snapshot::Integer:
        s.rank = 1;
        s.number = double(c.i);
        break;
    case Snapshot::Real:
        s.rank = 1;
        s.number = c.d;
        break;
    case Snapshot::Text:
        s.rank = 2;
        s.text = QString::fromUtf8(c.s, qsizetype(c.size)).toCaseFolded();
        break;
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
    return value(column).isNull();
}

QString Dataset::RowView::text(int column) const
{
    return value(column).toString();
}

double Dataset::RowView::number(int column) const
{
    return value(column).toDouble();
}

// ---------------------------------------------------------------------------------------

Dataset::Dataset(QString name, Connection* connection, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_connection(connection)
{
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
    m_sql = sql;
    m_params = params;
}

int Dataset::storedCount() const
{
    return m_data ? m_data->rows : 0;
}

std::shared_ptr<const DatasetSnapshot> Dataset::read() const
{
    if (!m_connection)
        throw databaseError(QStringLiteral("%1: no database connection").arg(m_name));
    sqlite3* db = m_connection->handle();
    if (!m_cache)
        return readSnapshot(db, m_sql, m_params);
    // "SELECT * FROM FUEL" and "SELECT * FROM FUEL;" read the same rows.
    QString sql = m_sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    QString key = databaseState(db) + QLatin1Char('\n') + sql;
    for (const QVariant& p : m_params) {
        const QVariant v = StoredFormat::bindable(p);
        key += QStringLiteral("\n%1:%2").arg(v.typeId()).arg(v.toString());
    }
    if (auto shared = m_cache->find(key))
        return shared;
    auto data = readSnapshot(db, m_sql, m_params);
    m_cache->insert(key, data);
    return data;
}

void Dataset::open()
{
    if (isOpen())
        return;
    auto data = read();
    emit aboutToReset();
    m_data = std::move(data);
    m_changes.clear();
    m_insertedCount = 0;
    ++m_generation;
    rebuildView(-1, 0);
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
    m_changes.clear();
    m_insertedCount = 0;
    ++m_generation;
    m_view.clear();
    m_current = -1;
    emit reset();
    emit currentRowChanged(m_current);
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
    auto data = read();
    emit aboutToReset();
    m_data = std::move(data);
    m_changes.clear();
    m_insertedCount = 0;
    ++m_generation;
    rebuildView(-1, oldRow);
    const int byId = currentId > 0 ? findId(currentId) : -1;
    if (byId >= 0)
        m_current = byId;
    emit reset();
    emit currentRowChanged(m_current);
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
    return Snapshot::toVariant(m_data->cell(handle, column));
}

QVariant Dataset::handleOriginal(int handle, int column) const
{
    const Change* c = changeOf(handle);
    if (c && !c->base.empty())
        return c->base[size_t(column)];
    if (handle < storedCount())
        return Snapshot::toVariant(m_data->cell(handle, column));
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
    return true;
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

Dataset::Change& Dataset::editable(int handle)
{
    auto it = m_changes.find(handle);
    if (it == m_changes.end()) {
        Change c;
        c.kind = Change::Kind::Modified;
        c.order = ++m_changeOrder;
        c.values.reserve(size_t(columnCount()));
        for (int col = 0; col < columnCount(); ++col)
            c.values.push_back(Snapshot::toVariant(m_data->cell(handle, col)));
        it = m_changes.emplace(handle, std::move(c)).first;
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

// Writes one buffered change and brings it to the state "as stored".
void Dataset::writeChange(int handle, Change& change)
{
    sqlite3* db = m_connection->handle();
    const auto& cols = m_data->columns;
    const QString table = quoted(m_data->table);
    const int idCol = m_data->idColumn;

    // ID and the values every non-blob column had when read.
    auto whereClause = [&](QVariantList& params) {
        QStringList terms;
        for (int c = 0; c < int(cols.size()); ++c) {
            const bool isId = c == idCol;
            if (cols[size_t(c)].origin.isEmpty() || cols[size_t(c)].blob || (m_keyOnly && !isId))
                continue;
            const QVariant original = handleOriginal(handle, c);
            if (original.typeId() == QMetaType::QByteArray)
                continue;
            terms << quoted(cols[size_t(c)].origin) + QLatin1String(" IS ?");
            params << original;
        }
        return terms.join(QLatin1String(" AND "));
    };
    auto conflict = [&]() {
        const QVariant id = idCol >= 0 ? handleOriginal(handle, idCol) : QVariant();
        return conflictError(QStringLiteral("The record (%1, ID %2) has been changed or deleted by another user "
                                            "in the meantime. Nothing was saved; refresh and try again.")
                                 .arg(m_data->table, id.toString()));
    };
    // Re-reads a written row so that its values are those stored (defaults, affinities).
    auto readBack = [&](qint64 rowid) {
        QStringList select;
        std::vector<int> which;
        for (int c = 0; c < int(cols.size()); ++c) {
            if (cols[size_t(c)].origin.isEmpty())
                continue;
            const QString name = quoted(cols[size_t(c)].origin);
            select << (cols[size_t(c)].blob ? name + QLatin1String(" IS NOT NULL") : name);
            which.push_back(c);
        }
        SqliteStatement st(db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(select.join(QLatin1Char(',')), table));
        st.bind({rowid});
        if (!st.step())
            throw conflict();
        for (int i = 0; i < int(which.size()); ++i) {
            const int c = which[size_t(i)];
            QVariant v = st.value(i);
            if (cols[size_t(c)].blob)
                v = v.toLongLong() ? QVariant(QByteArray()) : QVariant();
            change.values[size_t(c)] = v;
        }
    };

    if (change.kind == Change::Kind::Deleted) {
        QVariantList params;
        const QString where = whereClause(params);
        SqliteStatement st(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where));
        st.bind(params);
        if (st.run() != 1)
            throw conflict();
        change.kind = Change::Kind::Gone;
        return;
    }

    if (change.kind == Change::Kind::Inserted) {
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
        const QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        SqliteStatement st(db, sql);
        st.bind(params);
        st.run();
        readBack(sqlite3_last_insert_rowid(db));
    } else {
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
        if (!sets.isEmpty()) {
            const QString where = whereClause(params);
            SqliteStatement st(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QLatin1Char(',')), where));
            st.bind(params);
            if (st.run() != 1)
                throw conflict();
            if (idCol >= 0)
                readBack(change.values[size_t(idCol)].toLongLong());
        }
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
    Connection& connection = *m_connection;
    Transaction tx(connection);
    for (const int handle : pending) {
        Change change = m_changes.at(handle);
        writeChange(handle, change);
        written.emplace_back(handle, std::move(change));
    }
    connection.markWritten(m_data->table);
    tx.commit();

    if (!tx.isOutermost()) {
        // Joined a caller's transaction: should the caller roll back, the rows are not
        // stored after all and the buffer must hold the changes again.
        QPointer<Dataset> self(this);
        connection.onTransactionEnd([self, generation = m_generation, before = m_changes](bool committed) {
            if (committed || !self || self->m_generation != generation)
                return;
            self->m_changes = before;
            emit self->valueChanged(-1, -1);
        });
    }
    for (auto& [handle, change] : written)
        m_changes[handle] = std::move(change);
    emit valueChanged(-1, -1);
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
    SqliteStatement st(m_connection->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                   .arg(quoted(col.origin), quoted(m_data->table),
                                                        quoted(m_data->columns[size_t(m_data->idColumn)].origin)));
    st.bind({handleOriginal(handle, m_data->idColumn)});
    if (!st.step())
        throw databaseError(QStringLiteral("%1: the record is no longer there").arg(m_name));
    const QVariant v = st.value(0);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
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
    const int total = storedCount() + m_insertedCount;
    m_view.reserve(size_t(total));
    for (int h = 0; h < total; ++h) {
        if (handleVisible(h) && (!m_filter || m_filter(RowView(*this, h))))
            m_view.push_back(h);
    }
    if (!m_sort.empty() && m_view.size() > 1) {
        const size_t n = m_view.size();
        std::vector<std::vector<SortValue>> keys;
        std::vector<bool> descending;
        for (const SortKey& k : m_sort) {
            const int c = columnIndex(k.column);
            if (c < 0)
                continue;
            std::vector<SortValue> values(n);
            for (size_t i = 0; i < n; ++i) {
                const int h = m_view[i];
                values[i] = changeOf(h) ? sortValue(handleValue(h, c)) : sortValue(m_data->cell(h, c));
            }
            keys.push_back(std::move(values));
            descending.push_back(k.order == Qt::DescendingOrder);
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
    m_current = -1;
    if (keepHandle >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), keepHandle);
        if (it != m_view.end())
            m_current = int(it - m_view.begin());
    }
    if (m_current < 0 && !m_view.empty())
        m_current = std::clamp(fallbackRow, 0, rowCount() - 1);
}
