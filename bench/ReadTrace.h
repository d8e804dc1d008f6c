#pragma once
// The reads a piece of the program's work runs, as SQLite ran them (each statement with its
// values written in), so that the reading floor can replay exactly those reads in C: while a
// ReadTrace lives, every read-only statement started on the connection is kept; statements
// that write are counted, not kept.
#include <QString>
#include <QStringList>

struct sqlite3;

class ReadTrace {
public:
    explicit ReadTrace(sqlite3* db);
    ~ReadTrace();
    ReadTrace(const ReadTrace&) = delete;
    ReadTrace& operator=(const ReadTrace&) = delete;

    const QStringList& statements() const { return m_statements; }
    int writes() const { return m_writes; }

private:
    static int traced(unsigned type, void* self, void* statement, void* text);

    sqlite3* m_db;
    QStringList m_statements;
    int m_writes = 0;
};

struct Timing;
// The seconds trovadex_rawread takes to run the statements in turn, on a file opened as the
// program opens it (TROVADEX_BENCH_READS=1 lists them on the error output).
Timing replayedReads(const QString& file, const QStringList& statements);
