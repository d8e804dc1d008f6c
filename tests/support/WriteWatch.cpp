/*
 * Records two counters when the watch is built: the watched connection's total changes and the
 * data_version seen by a second connection on the same file. rowsWritten and committed compare the
 * current values with them.
 */
#include "support/WriteWatch.h"

#include <sqlite3.h>

namespace {

long long dataVersion(const Connection& connection)
{
    return connection.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
}

} // namespace

WriteWatch::WriteWatch(Connection& watched, const QString& path)
    : m_watched(watched), m_other(path), m_changes(sqlite3_total_changes64(watched.handle())),
      m_version(dataVersion(m_other))
{
}

int WriteWatch::rowsWritten() const
{
    return int(sqlite3_total_changes64(m_watched.handle()) - m_changes);
}

bool WriteWatch::committed() const
{
    return dataVersion(m_other) != m_version;
}
