#include "data/UnmappedScan.h"
#include "data/SqliteStatement.h"

#include <sqlite3.h>

UnmappedScan::UnmappedScan(sqlite3* db) : m_db(db)
{
    // The file control gives back the limit it replaces; with references to mapped pages still
    // out (a statement of the caller's under way) SQLite keeps the map as it is.
    sqlite3_int64 limit = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_MMAP_SIZE, &limit) == SQLITE_OK)
        m_limit = limit;
}

UnmappedScan::~UnmappedScan()
{
    sqlite3_int64 limit = m_limit;
    if (m_limit > 0)
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_MMAP_SIZE, &limit);
}

namespace {

// A file no larger than this leaves at most this much of itself mapped, whatever a read walks:
// its rows are not counted first.
constexpr sqlite3_int64 smallFileBytes = sqlite3_int64(128) << 20;

sqlite3_int64 fileBytes(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = -1;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods
        || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return -1;
    return size;
}

} // namespace

bool UnmappedScan::exceeds(sqlite3* db, const QString& sql, const QVariantList& params, int rows)
{
    if (const sqlite3_int64 size = fileBytes(db); size >= 0 && size <= smallFileBytes)
        return false;
    SqliteStatement st(db, QStringLiteral("SELECT 1 FROM (%1) LIMIT ?").arg(sql));
    st.bind(params + QVariantList{qint64(rows) + 1});
    int seen = 0;
    while (st.step())
        ++seen;
    return seen > rows;
}
