/*
 * Collects, through SQLite's statement trace, the text of each read-only statement a connection
 * starts, with its bound values expanded, and replays such a list in the C reader to time it. The
 * constructor installs the callback with the ReadTrace itself as context, and the destructor
 * removes it. The class cannot be copied, so the pointer SQLite holds stays valid for the object's
 * whole life. The callback puts each statement either in the kept list or in the write count.
 */
#include "ReadTrace.h"

#include "Bench.h"

#include <QTemporaryFile>

#include <cstdio>

#include <sqlite3.h>

ReadTrace::ReadTrace(sqlite3* db) : m_db(db)
{
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &ReadTrace::traced, this);
}

ReadTrace::~ReadTrace()
{
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

int ReadTrace::traced(unsigned type, void* self, void* statement, void* text)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    // A trigger's statements are announced as comments of their own; the statement that fired
    // them is the one replayed.
    if (static_cast<const char*>(text)[0] == '-' && static_cast<const char*>(text)[1] == '-')
        return 0;
    auto* trace = static_cast<ReadTrace*>(self);
    auto* st = static_cast<sqlite3_stmt*>(statement);
    if (!sqlite3_stmt_readonly(st)) {
        ++trace->m_writes;
        return 0;
    }
    // sqlite3_expanded_sql returns null when it cannot build the text; such a statement is
    // dropped. sqlite3_free of null does nothing.
    char* expanded = sqlite3_expanded_sql(st);
    if (expanded)
        trace->m_statements << QString::fromUtf8(expanded);
    sqlite3_free(expanded);
    return 0;
}

Timing replayedReads(const QString& file, const QStringList& statements)
{
    QTemporaryFile sql;
    // If no temporary file can be opened, an empty Timing is returned.
    if (!sql.open())
        return {};
    // TROVADEX_BENCH_READS=1 lists the reads replayed.
    if (qEnvironmentVariableIntValue("TROVADEX_BENCH_READS") > 0)
        for (const QString& statement : statements)
            std::fprintf(stderr, "  read: %s\n", qPrintable(statement.left(300)));
    // Each statement ends with ";\n", so the file reads as one script in the given order.
    for (const QString& statement : statements) {
        sql.write(statement.toUtf8());
        sql.write(";\n");
    }
    // The flush puts every statement in the file before the C reader opens it by name; the '@'
    // prefix passes that name in place of statement text.
    sql.flush();
    return rawReadSeconds(file, QLatin1Char('@') + sql.fileName());
}
