/*
 * Traces the statements run on a SQLite connection while the counter lives. It keeps the
 * whitespace-collapsed text of each one, leaves out the comment lines that triggers announce, and
 * checks such a list for the statements of a refused write.
 */
#include "support/StatementCounter.h"

#include <sqlite3.h>

StatementCounter::StatementCounter(sqlite3* db) : m_db(db)
{
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementCounter::traced, this);
}

StatementCounter::~StatementCounter()
{
    // Mask 0 with a null callback removes the trace, so it never calls back into a destroyed
    // counter.
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

int StatementCounter::traced(unsigned type, void* self, void* statement, void* text)
{
    (void)statement;
    // Only statement events were asked for; any other type is ignored.
    if (type != SQLITE_TRACE_STMT)
        return 0;
    const QString sql = QString::fromUtf8(static_cast<const char*>(text));
    // A trigger's program announces itself as a comment; it runs within the counted statement.
    if (!sql.startsWith(QLatin1String("--")))
        static_cast<StatementCounter*>(self)->m_texts << sql.simplified();
    return 0;
}

QString StatementCounter::refusedWriteFault() const
{
    // Any COMMIT at all is reported first.
    if (m_texts.contains(QStringLiteral("COMMIT")))
        return QStringLiteral("committed:\n") + listing();
    const qsizetype rollback = m_texts.indexOf(QStringLiteral("ROLLBACK"));
    if (rollback < 0)
        return QStringLiteral("not rolled back:\n") + listing();
    // Any SELECT after the first ROLLBACK counts.
    for (qsizetype i = rollback + 1; i < m_texts.size(); ++i)
        if (m_texts.at(i).startsWith(QLatin1String("SELECT")))
            return QStringLiteral("read again after the rollback:\n") + listing();
    return QString();
}
