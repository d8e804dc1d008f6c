#include "data/ReadOnlyStatement.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/SqliteStatement.h"
#include "strings/Catalogue.h"

#include <QByteArray>

#include <sqlite3.h>

#include <cstring>

namespace {

// Pragmas that only report, also when they name a table or an index.
bool reportingPragma(const char* name)
{
    static const char* const names[] = {"table_info",      "table_xinfo", "index_info",    "index_xinfo",
                                        "index_list",      "foreign_key_list", "collation_list",
                                        "function_list",   "pragma_list", "module_list",   "database_list",
                                        "table_list"};
    for (const char* n : names)
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    return false;
}

struct Gate {
    const char* refusedId = nullptr;
};

int gateAuthorizer(void* self, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    auto* gate = static_cast<Gate*>(self);
    auto refuse = [gate](const char* id) {
        if (!gate->refusedId)
            gate->refusedId = id;
        return SQLITE_DENY;
    };
    switch (action) {
    case SQLITE_READ:
        // The users' password hashes are never shown: the column reads as NULL.
        return (arg1 && arg2 && sqlite3_stricmp(arg1, "USERS") == 0 && sqlite3_stricmp(arg2, "PASSWORD") == 0)
                   ? SQLITE_IGNORE
                   : SQLITE_OK;
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        // A pragma without a value reads; with one it may set something (journal_mode=DELETE).
        return (!arg2 || (arg1 && reportingPragma(arg1))) ? SQLITE_OK : refuse("sql_refused_pragma");
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return refuse("sql_refused_transaction");
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return refuse("sql_refused_attach");
    default:
        return refuse("sql_refused_write");
    }
}

} // namespace

namespace ReadOnlyStatement {

QString refusal(const Connection& connection, const QString& sql)
{
    sqlite3* db = connection.handle();
    const QByteArray text = sql.toUtf8();
    Gate gate;
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    sqlite3_set_authorizer(db, &gateAuthorizer, &gate);
    const int prepared = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_extended_errcode(db);
    connection.restoreAuthorizer();
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } statement{raw};
    if (gate.refusedId)
        return tr_(gate.refusedId);
    if (prepared != SQLITE_OK)
        throw sqliteError(code, message, connection.path());
    if (!raw)
        return tr_("sql_refused_empty");
    if (!SqliteStatement::holdsNothing(tail))
        return tr_("sql_refused_several");
    if (!sqlite3_stmt_readonly(raw))
        return tr_("sql_refused_write");
    if (sqlite3_column_count(raw) == 0)
        return tr_("sql_refused_norows");
    return QString();
}

QString reopen(DataModule& dataModule, const QString& dataset, const QString& sql, const QVariantList& params)
{
    const Connection& connection = dataModule.connection();
    QString why = refusal(connection, sql);
    if (!why.isEmpty())
        return why;
    // The rows are read under the gate too, also when they are read again later, so that
    // what it hides stays hidden.
    Dataset& ds = dataModule.dataset(dataset);
    ds.setStatement(sql, params);
    ds.setReadWrapper([](const Connection& connection, const std::function<void()>& read) {
        Gate gate;
        sqlite3_set_authorizer(connection.handle(), &gateAuthorizer, &gate);
        try {
            read();
        } catch (...) {
            connection.restoreAuthorizer();
            throw;
        }
        connection.restoreAuthorizer();
    });
    ds.open();
    return why;
}

} // namespace ReadOnlyStatement
