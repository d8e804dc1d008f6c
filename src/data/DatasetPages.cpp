/*
 * Builds and serves paged snapshots. readPaged falls back to a full read unless the rows come from
 * one table by an integer primary key ID and outnumber `above`. In that case it keeps only the IDs
 * and a Pages object. Pages answers a row by reading its block of kBlockRows rows through
 * m_blockSql, which finds rows by ID. It holds recently used blocks in m_blocks with a use clock
 * that decides which block is dropped first. It reads a block again when that block was taken
 * inside a transaction that has since ended.
 */
#include "data/DatasetPages.h"
#include "data/AppError.h"
#include "data/SqlIdentifier.h"
#include "data/SqliteStatement.h"
#include "data/UnmappedScan.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

using SqlIdentifier::quoted;

// Example: "SELECT * FROM t ; ;" becomes "SELECT * FROM t", which can then sit inside FROM (...).
QString withoutSemicolon(const QString& statement)
{
    QString sql = statement.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

// Whether the rows can be read again by their IDs: one table, every column a column of it, and
// the ID its integer primary key (the row's own key, so that a row is found without a search).
bool readableById(sqlite3* db, const DatasetSnapshot& snap)
{
    if (snap.table.isEmpty() || snap.idColumn < 0)
        return false;
    for (const DatasetSnapshot::Column& c : snap.columns)
        if (c.origin.isEmpty())
            return false;
    const char* type = nullptr;
    int notNull = 0;
    int primaryKey = 0;
    int autoIncrement = 0;
    // Asks for the declared type and the primary-key flag of the table column behind the ID; a
    // failed lookup gives false.
    if (sqlite3_table_column_metadata(db, nullptr, snap.table.toUtf8().constData(),
                                      snap.columns[size_t(snap.idColumn)].origin.toUtf8().constData(), &type, nullptr,
                                      &notNull, &primaryKey, &autoIncrement)
        != SQLITE_OK)
        return false;
    return primaryKey && type && QByteArray(type).compare("INTEGER", Qt::CaseInsensitive) == 0;
}

} // namespace

std::shared_ptr<const DatasetSnapshot> DatasetSnapshot::readPaged(sqlite3* db, const QString& sql,
                                                                  const QVariantList& params, int above)
{
    std::shared_ptr<DatasetSnapshot> snap;
    {
        SqliteStatement st(db, sql);
        if (sqlite3_column_count(st.get()) == 0 || !sqlite3_stmt_readonly(st.get()))
            return read(db, sql, params); // refused there
        snap = describe(st.get());
    }
    if (!readableById(db, *snap))
        return read(db, sql, params);
    // The keys of up to `above` rows are read as any read; past that, the keys of every row are
    // read again around the memory map (UnmappedScan).
    const QString keySql =
        QStringLiteral("SELECT %1 FROM (%2)").arg(quoted(snap->columns[size_t(snap->idColumn)].name), withoutSemicolon(sql));
    PodArray<qint64> ids;
    // Each call fills ids afresh. A non-integer ID returns false, since such rows cannot be found
    // by ID. The LIMIT mark comes after the statement's own marks, so its value is appended after
    // params.
    const auto readKeys = [&](std::optional<qint64> limit) {
        ids = PodArray<qint64>();
        SqliteStatement keys(db, limit ? keySql + QStringLiteral(" LIMIT ?") : keySql);
        keys.bind(limit ? params + QVariantList{*limit} : params);
        while (keys.step()) {
            if (sqlite3_column_type(keys.get(), 0) != SQLITE_INTEGER)
                return false;
            ids.push_back(sqlite3_column_int64(keys.get(), 0));
        }
        return true;
    };
    // Example: above 1000 reads at most 1001 keys. 1000 rows or fewer go to a full read; 1001 show
    // the result is larger, and then every key is read. A negative above acts as 0.
    const std::size_t limit = std::size_t(std::max(above, 0));
    try {
        if (!readKeys(qint64(limit) + 1))
            return read(db, sql, params);
        if (ids.size() <= limit)
            return read(db, sql, params);
        const UnmappedScan scan(db);
        if (!readKeys(std::nullopt))
            return read(db, sql, params);
    } catch (const AppError&) {
        return read(db, sql, params);
    }
    // The unlimited read may find fewer rows than the first one; too few rows, or more than an int
    // can count, again go to a full read.
    if (ids.size() <= limit || ids.size() > std::size_t(std::numeric_limits<int>::max()))
        return read(db, sql, params);
    // Every block then reads its blob columns by length, matching the length() columns of
    // m_blockSql.
    for (Column& c : snap->columns)
        c.byLength = c.blob;
    snap->rows = int(ids.size());
    // Pages keeps a reference to *snap, the snapshot that owns it.
    snap->m_pages = std::make_unique<Pages>(db, *snap, sql, params);
    ids.shrink();
    snap->m_pages->ids = std::move(ids);
    return snap;
}

DatasetSnapshot::Pages::Pages(sqlite3* db, const DatasetSnapshot& owner, QString sql, QVariantList params)
    : m_db(db), m_owner(owner), m_sql(std::move(sql)), m_params(std::move(params))
{
    QStringList select;
    QStringList lengths;
    for (std::size_t c = 0; c < owner.columns.size(); ++c) {
        const Column& column = owner.columns[c];
        // A blob is read as its length: its pages are not touched.
        select << (column.blob ? QStringLiteral("NULL") : quoted(column.origin));
        if (column.blob) {
            m_blobColumns.push_back(int(c));
            // The length columns follow all the table columns, in m_blobColumns' order, so
            // readBlock finds blob column k's length at result index width + k.
            lengths << QStringLiteral("length(%1)").arg(quoted(column.origin));
        }
    }
    QStringList marks;
    for (int i = 0; i < kBlockRows; ++i)
        marks << QStringLiteral("?");
    // Example, for columns ID, NAME and PHOTO (a blob): SELECT ID,NAME,NULL,length(PHOTO) FROM the
    // table WHERE ID IN (256 marks), with the names quoted.
    m_blockSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                     .arg((select + lengths).join(QLatin1Char(',')), quoted(owner.table),
                          quoted(owner.columns[size_t(owner.idColumn)].origin), marks.join(QLatin1Char(',')));
}

DatasetSnapshot::Pages::Place DatasetSnapshot::Pages::place(int row) const
{
    // Reading a block changes only what is held, not what the snapshot shows.
    auto* self = const_cast<Pages*>(this);
    // Example: row 600 is slot 88 of block 2.
    const Block& b = self->block(row / kBlockRows);
    return {b.rows.get(), b.rowsAt[size_t(row % kBlockRows)]};
}

void DatasetSnapshot::Pages::keep(int row)
{
    const int number = row / kBlockRows;
    block(number);
    m_kept.insert(number);
}

DatasetSnapshot::Pages::Block& DatasetSnapshot::Pages::block(int number)
{
    // The last block answers at once, unless it was read in a transaction, which needs the check
    // below.
    if (number == m_lastNumber && m_last && !m_last->inTransaction) {
        m_last->used = ++m_clock;
        return *m_last;
    }
    auto it = m_blocks.find(number);
    if (it == m_blocks.end()) {
        dropOldBlocks(number);
        it = m_blocks.emplace(number, readBlock(number)).first;
    } else if (it->second.inTransaction && sqlite3_get_autocommit(m_db) && !m_kept.count(number)) {
        it->second = readBlock(number); // what the transaction read may have been rolled back
    }
    it->second.used = ++m_clock;
    // The cached pointer survives later insertions, because unordered_map elements keep their
    // address; dropOldBlocks clears it before erasing that block.
    m_last = &it->second;
    m_lastNumber = number;
    return it->second;
}

DatasetSnapshot::Pages::Block DatasetSnapshot::Pages::readBlock(int number) const
{
    const std::size_t first = std::size_t(number) * kBlockRows;
    // Example: with 600 IDs, block 2 starts at 512 and holds 88 rows.
    const std::size_t count = std::min<std::size_t>(kBlockRows, ids.size() - first);
    SqliteStatement st(m_db, m_blockSql);
    sqlite3_stmt* s = st.get();
    for (std::size_t i = 0; i < count; ++i)
        sqlite3_bind_int64(s, int(i) + 1, ids[first + i]); // the rest stay NULL: no row
    const int width = int(m_owner.columns.size());
    const int idColumn = m_owner.idColumn;
    // The IN list gives rows in no set order and skips IDs no longer stored, so each ID's place is
    // looked up here.
    std::unordered_map<qint64, int> at;
    Block b;
    b.rows = readRows(
        s, m_owner.columns,
        [&](int column) {
            const auto which = std::find(m_blobColumns.begin(), m_blobColumns.end(), column);
            const int length = width + int(which - m_blobColumns.begin());
            return sqlite3_column_type(s, length) == SQLITE_NULL ? qint64(-1) : sqlite3_column_int64(s, length);
        },
        [&](int row) { at.emplace(sqlite3_column_int64(s, idColumn), row); });
    b.rowsAt.resize(count, -1);
    for (std::size_t i = 0; i < count; ++i) {
        const auto found = at.find(ids[first + i]);
        if (found != at.end())
            b.rowsAt[i] = found->second;
    }
    b.inTransaction = !sqlite3_get_autocommit(m_db);
    return b;
}

// Drops the least recently used blocks that are not kept until there is room for one more;
// the two blocks used last always stay, so that a text's view outlives one more read.
void DatasetSnapshot::Pages::dropOldBlocks(int keeping)
{
    // Only blocks that are not kept count toward kBlocksKept. The block with the lowest use stamp,
    // if it is neither kept nor being read, goes first.
    while (m_blocks.size() - m_kept.size() >= kBlocksKept) {
        auto oldest = m_blocks.end();
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
            if (it->first == keeping || m_kept.count(it->first))
                continue;
            if (oldest == m_blocks.end() || it->second.used < oldest->second.used)
                oldest = it;
        }
        // When every block is kept or is the one being read, the loop stops with the cache still
        // over its size.
        if (oldest == m_blocks.end())
            return;
        if (&oldest->second == m_last) {
            m_last = nullptr;
            m_lastNumber = -1;
        }
        m_blocks.erase(oldest);
    }
}

std::shared_ptr<const DatasetSnapshot> DatasetSnapshot::Pages::columnsOfEveryRow(const std::vector<int>& columns) const
{
    std::vector<Column> narrow;
    QStringList select;
    for (const int c : columns) {
        const Column& column = m_owner.columns[size_t(c)];
        // Blob columns give nullptr, since their bytes are not held.
        if (column.blob)
            return nullptr;
        narrow.push_back(column);
        select << quoted(column.name);
    }
    // The ID is read last, at index idAt, only to check each row against ids; narrow lists only
    // the asked columns, so it is not stored.
    select << quoted(m_owner.columns[size_t(m_owner.idColumn)].name);
    try {
        const UnmappedScan scan(m_db);
        SqliteStatement st(m_db, QStringLiteral("SELECT %1 FROM (%2)").arg(select.join(QLatin1Char(',')), withoutSemicolon(m_sql)));
        st.bind(m_params);
        sqlite3_stmt* s = st.get();
        const int idAt = int(columns.size());
        bool same = true;
        std::shared_ptr<DatasetSnapshot> read = readRows(s, narrow, {}, [&](int row) {
            same = same && std::size_t(row) < ids.size() && sqlite3_column_int64(s, idAt) == ids[std::size_t(row)];
        });
        // A different row count, or a different ID at some position, means the rows no longer line
        // up with ids, so nothing is returned.
        if (!same || std::size_t(read->rows) != ids.size())
            return nullptr;
        return read;
    } catch (const AppError&) {
        return nullptr;
    }
}

std::unique_ptr<DatasetSnapshot::Pages> DatasetSnapshot::Pages::readingOn(sqlite3* db, const DatasetSnapshot& owner) const
{
    auto pages = std::make_unique<Pages>(db, owner, m_sql, m_params);
    // Only the IDs are copied; each block is read on db the first time it is asked for.
    pages->ids.append(ids.data(), ids.size());
    return pages;
}

std::size_t DatasetSnapshot::Pages::bytes() const
{
    std::size_t total = ids.bytes();
    for (const auto& [number, b] : m_blocks)
        total += b.rows->bytes() + b.rowsAt.capacity() * sizeof(int);
    return total;
}
