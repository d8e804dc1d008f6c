#include "data/StatementGate.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "strings/Catalogue.h"

#include <QByteArray>

#include <sqlite3.h>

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

// What a report or a search computes with: arithmetic, text, dates, aggregates and window
// functions. Nothing that reaches beyond the statement's own values (extensions, the
// library's internals, the full-text tokenizers) and nothing that only makes large blobs.
bool harmlessFunction(const char* name)
{
    static const char* const names[] = {
        // scalar
        "abs", "char", "coalesce", "concat", "concat_ws", "format", "glob", "hex", "ifnull", "iif", "instr",
        "length", "like", "likelihood", "likely", "lower", "ltrim", "max", "min", "nullif", "octet_length",
        "printf", "quote", "random", "replace", "round", "rtrim", "sign", "soundex", "substr", "substring", "trim",
        "typeof", "unicode", "unlikely", "upper",
        // dates
        "date", "time", "datetime", "julianday", "unixepoch", "strftime", "timediff", "current_date",
        "current_time", "current_timestamp",
        // aggregates
        "avg", "count", "group_concat", "string_agg", "sum", "total",
        // window functions
        "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value",
        "last_value", "nth_value",
        // mathematics
        "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh", "degrees",
        "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians", "sin", "sinh",
        "sqrt", "tan", "tanh", "trunc"};
    for (const char* n : names)
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    return false;
}

bool named(const char* name, const char* expected)
{
    return name && sqlite3_stricmp(name, expected) == 0;
}

// The accounts and their rights.
bool usersTable(const char* table)
{
    return named(table, "USERS");
}

bool schemaListTable(const char* table)
{
    return named(table, "sqlite_master") || named(table, "sqlite_schema") || named(table, "sqlite_temp_master")
           || named(table, "sqlite_temp_schema");
}

int gateAuthorizer(void* self, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    auto* gate = static_cast<StatementGate::Scope::State*>(self);
    auto refuse = [gate](const char* id, const char* name = nullptr) {
        if (!gate->refusedId) {
            gate->refusedId = id;
            gate->refusedName = QString::fromUtf8(name);
        }
        return SQLITE_DENY;
    };
    // The users' password hashes are never shown, compared or copied: the column reads as NULL.
    if (action == SQLITE_READ)
        return (usersTable(arg1) && named(arg2, "PASSWORD")) ? SQLITE_IGNORE : SQLITE_OK;
    // It shows the address of a tokenizer, and with a second argument replaces it.
    if (action == SQLITE_FUNCTION && named(arg2, "fts3_tokenizer"))
        return refuse("sql_refused_function", arg2);

    if (gate->kind == StatementGate::Kind::Reading) {
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            return harmlessFunction(arg2) ? SQLITE_OK : refuse("sql_refused_function", arg2);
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
    if (gate->kind == StatementGate::Kind::Administrator)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (usersTable(arg1))
            return refuse("sql_refused_users");
        return schemaListTable(arg1) ? refuse("sql_refused_schema") : SQLITE_OK;
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
        return usersTable(arg1) ? refuse("sql_refused_users") : SQLITE_OK;
    case SQLITE_ALTER_TABLE:
        return usersTable(arg2) ? refuse("sql_refused_users") : SQLITE_OK;
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
        return refuse("sql_refused_trigger");
    case SQLITE_PRAGMA:
        return (named(arg1, "writable_schema") && arg2) ? refuse("sql_refused_schema") : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

} // namespace

namespace StatementGate {

Scope::Scope(const Connection& connection, Kind kind) : m_connection(connection), m_state{kind, nullptr, {}}
{
    sqlite3_set_authorizer(connection.handle(), &gateAuthorizer, &m_state);
}

Scope::~Scope()
{
    m_connection.restoreAuthorizer();
}

QString Scope::refusal() const
{
    if (!m_state.refusedId)
        return QString();
    const QString text = tr_(m_state.refusedId);
    return m_state.refusedName.isEmpty() ? text : text.arg(m_state.refusedName);
}

void run(const Connection& connection, Kind kind, const std::function<void()>& work)
{
    QString refused;
    {
        const Scope gate(connection, kind);
        try {
            work();
            return;
        } catch (const AppError&) {
            refused = gate.refusal();
            if (refused.isEmpty())
                throw;
        }
    }
    throw refusedError(refused);
}

void applyUpdates(Connection& connection, Dataset& dataset, Kind kind)
{
    Transaction tx(connection);
    run(connection, kind, [&] { dataset.applyUpdates(); });
    tx.commit();
}

} // namespace StatementGate
