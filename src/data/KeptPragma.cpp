#include "data/KeptPragma.h"
#include "data/AppError.h"

#include <QString>

#include <sqlite3.h>

KeptPragma::~KeptPragma()
{
    sqlite3_finalize(m_statement);
}

qint64 KeptPragma::read()
{
    const auto fail = [this] { return sqliteError(m_db); };
    if (!m_statement && sqlite3_prepare_v2(m_db, m_pragma, -1, &m_statement, nullptr) != SQLITE_OK)
        throw fail();
    const int rc = sqlite3_step(m_statement);
    // A step that gives no row is an error; the statement is still reset so a later read can run
    // it again.
    if (rc != SQLITE_ROW) {
        const AppError error = fail();
        sqlite3_reset(m_statement);
        throw error;
    }
    const qint64 value = sqlite3_column_int64(m_statement, 0);
    sqlite3_reset(m_statement);
    return value;
}
