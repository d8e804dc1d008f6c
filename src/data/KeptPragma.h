#pragma once
// One pragma that reads a number (data_version, schema_version), prepared once on a handle and
// run as often as asked: the looks at whether the file changed under a connection, made at
// every save and every read of the kept sums, cost no compilation. The owner goes before the
// handle is closed.
#include <QtGlobal>

struct sqlite3;
struct sqlite3_stmt;

class KeptPragma {
public:
    // pragma: the statement's text ("pragma data_version"), a literal: it is kept as given.
    KeptPragma(sqlite3* db, const char* pragma) : m_db(db), m_pragma(pragma) {}
    ~KeptPragma();
    KeptPragma(const KeptPragma&) = delete;
    KeptPragma& operator=(const KeptPragma&) = delete;

    // The pragma's value now. Throws AppError.
    qint64 read();

private:
    sqlite3* m_db;
    const char* m_pragma;
    sqlite3_stmt* m_statement = nullptr;
};
