#include "data/StatementGate.h"

#include "data/AppError.h"
#include "data/BoundedFunctions.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/ProgramOwnedRows.h"
#include "data/SecuritySwitches.h"
#include "data/SqlIdentifier.h"
#include "data/SqliteStatement.h"
#include "strings/Catalogue.h"

#include <QByteArray>
#include <QLocale>
#include <QStringList>

#include <sqlite3.h>

#include <vector>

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

// Pragmas that act when they are run, also without a value: they analyse and write
// statistics, checkpoint or shrink the file, or let go of the connection's memory.
bool actingPragma(const char* name)
{
    static const char* const names[] = {"optimize", "wal_checkpoint", "incremental_vacuum", "shrink_memory"};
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

// Pragmas that set what holds for the whole process rather than for the statement's own
// connection: SQLite's memory limits (a hard one is never raised again), the folders of its
// temporary and data files, the worker threads, the lock proxy file.
bool processPragma(const char* name)
{
    static const char* const names[] = {"hard_heap_limit",      "soft_heap_limit", "temp_store_directory",
                                        "data_store_directory", "threads",         "lock_proxy_file"};
    for (const char* n : names)
        if (named(name, n))
            return true;
    return false;
}

// What only an administrator changes through a statement typed on the SQL page: the accounts
// and their rights, the login log, and the switches of the file's security in SETTINGS, which
// every installation reads at its start (the other SETTINGS rows, the record number among
// them, stay every user's). A table without a key column is the administrator's as a whole;
// of one with a key column, the rows whose key (in upper case, without blanks around it) is a
// security switch's (SecuritySwitches).
struct AdministratorOwned {
    const char* table;
    const char* refusalId;
    const char* keyColumn;
};
constexpr AdministratorOwned administratorOwned[] = {
    {"USERS", "sql_refused_users", nullptr},
    {"LOG", "sql_refused_log", nullptr},
    {"SETTINGS", "sql_refused_switches", "PARAMETER"},
};

const AdministratorOwned* ownedTable(const char* table)
{
    for (const AdministratorOwned& owned : administratorOwned)
        if (named(table, owned.table))
            return &owned;
    return nullptr;
}

// What the refusal of a table the administrator owns names: the rows he owns of it.
QString ownedRows(const AdministratorOwned& owned)
{
    return owned.keyColumn ? SecuritySwitches::named() : QString();
}

// Rows of a table that a statement typed on the SQL page leaves as they are, whatever way it
// goes at them: the security switches among the SETTINGS rows, which only an administrator
// changes, and the rows that the program alone writes (ProgramOwnedRows), which nobody's
// statement changes. A row is one of them when its key (in upper case, without blanks around
// it) is listed.
struct GuardedRows {
    const char* name; // of the guard triggers
    const char* table;
    const char* keyColumn;
    const char* refusalId;
    QStringList keys;
    QString named; // what the refusal names
    bool administratorToo;
};

std::vector<GuardedRows> guardedRows()
{
    GuardedRows switches{"switches", "SETTINGS", "PARAMETER", "sql_refused_switches", {}, SecuritySwitches::named(), false};
    for (const SecuritySwitches::Row& row : SecuritySwitches::rows)
        switches.keys << QString::fromLatin1(row.parameter);
    GuardedRows program{"program", "SETTINGS", "PARAMETER", "sql_refused_program", {}, ProgramOwnedRows::named(), true};
    for (const char* parameter : ProgramOwnedRows::parameters)
        program.keys << QString::fromLatin1(parameter);
    return {program, switches};
}

// The text the guard trigger of a row stops a statement with: this mark, then the catalogue
// id of the refusal.
constexpr char rowGuardMark[] = "guarded row: ";

// "upper(trim(<row>.<key>)) IN ('KEY1', ...)": whether the row is a guarded one.
QString listedRow(const GuardedRows& guarded, const char* row)
{
    QStringList keys;
    for (const QString& key : guarded.keys)
        keys << QStringLiteral("'%1'").arg(key);
    const QString key = SqlIdentifier::quoted(QString::fromLatin1(guarded.keyColumn));
    return QStringLiteral("upper(trim(%1.%2)) IN (%3)").arg(QLatin1String(row), key, keys.join(QLatin1Char(',')));
}

// The temporary triggers that stop a statement on the connection from inserting, changing or
// deleting a guarded row (those of an administrator's statement, or those of every other
// user's), also by taking its rowid (which, with REPLACE, deletes it without a delete trigger),
// and the statements that drop them all again.
struct RowGuards {
    QStringList create;
    QStringList drop;
};

RowGuards rowGuards(StatementGate::Kind kind)
{
    RowGuards guards;
    for (const GuardedRows& guarded : guardedRows()) {
        const bool active = kind == StatementGate::Kind::Console
            || (kind == StatementGate::Kind::Administrator && guarded.administratorToo);
        const QString table = SqlIdentifier::quoted(QString::fromLatin1(guarded.table));
        const QString takesListedRowid =
            QStringLiteral("EXISTS (SELECT 1 FROM main.%1 t WHERE t.rowid = NEW.rowid AND %2)")
                .arg(table, listedRow(guarded, "t"));
        const struct {
            const char* event;
            QString when;
        } events[] = {
            {"INSERT", QStringLiteral("%1 OR %2").arg(listedRow(guarded, "NEW"), takesListedRowid)},
            {"UPDATE", QStringLiteral("%1 OR %2 OR (NEW.rowid <> OLD.rowid AND %3)")
                           .arg(listedRow(guarded, "OLD"), listedRow(guarded, "NEW"), takesListedRowid)},
            {"DELETE", listedRow(guarded, "OLD")},
        };
        for (const auto& e : events) {
            const QString name =
                QStringLiteral("gate_%1_%2").arg(QLatin1String(guarded.name), QLatin1String(e.event)).toLower();
            if (active)
                guards.create << QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON main.%3 WHEN %4 "
                                                "BEGIN SELECT RAISE(ABORT, '%5%6'); END")
                                     .arg(name, QLatin1String(e.event), table, e.when, QLatin1String(rowGuardMark),
                                          QLatin1String(guarded.refusalId));
            guards.drop << QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(name);
        }
    }
    return guards;
}

// Runs the statements on the handle, stopping at the first failure; its message, or empty.
QString execAll(sqlite3* db, const QStringList& statements)
{
    for (const QString& sql : statements) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
            sqlite3_free(error);
            return message;
        }
    }
    return QString();
}

// Drops the guards, each on its own (what is not there is no failure), and sets recursive
// triggers back as they were.
void dropGuards(sqlite3* db, int recursiveBefore)
{
    QStringList statements = rowGuards(StatementGate::Kind::Console).drop;
    statements << QStringLiteral("PRAGMA recursive_triggers = %1").arg(recursiveBefore);
    for (const QString& sql : statements)
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

bool schemaListTable(const char* table)
{
    return named(table, "sqlite_master") || named(table, "sqlite_schema") || named(table, "sqlite_temp_master")
           || named(table, "sqlite_temp_schema");
}

// The settings that SQLite's defensive mode (on while a gate is) keeps from damaging the file by
// ignoring them without a word: the schema version set by hand (another connection then reads
// the file with a schema that is no longer its own), the schema table made writable, the
// journal switched off. Refused instead, so that the user is told. What defensive mode refuses
// by an error of its own (a write to SQLite's inner tables) is refused by SQLite itself.
bool ignoredWhenDefensive(const char* pragma, const char* value)
{
    return named(pragma, "schema_version") || named(pragma, "writable_schema")
           || (named(pragma, "journal_mode") && named(value, "off"));
}

bool writes(int action)
{
    return action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE;
}

// SQLite's record of the last key it gave each table with AUTOINCREMENT.
bool keysTable(const char* table)
{
    return named(table, "sqlite_sequence");
}

// The copy of the database that VACUUM (and VACUUM INTO) attaches and fills itself.
bool vacuumCopy(const char* database)
{
    return named(database, "vacuum_db");
}

// Whether the action makes, alters or drops a table, view, index or trigger of the connection's
// databases (not VACUUM's copy, which it builds from the database as it is).
bool changesSchema(int action, const char* arg1, const char* arg3)
{
    switch (action) {
    case SQLITE_ALTER_TABLE:
        return !vacuumCopy(arg1); // arg1 names the database here
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return !vacuumCopy(arg3);
    default:
        return false;
    }
}

// Whether the action gives SETTINGS another shape, or something that acts on its rows unseen:
// an index (a unique one makes a REPLACE delete rows), a trigger, ALTER TABLE, DROP TABLE.
// Dropping an index or a trigger of it is left: that only undoes one.
bool reshapesSettings(int action, const char* arg1, const char* arg2)
{
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_ALTER_TABLE:
        return named(arg2, "SETTINGS");
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
        return named(arg1, "SETTINGS");
    default:
        return false;
    }
}

// Keeps what SQLite asks, refused or not, for the runner of the statement (OneStatement).
void noteAsked(StatementGate::Scope::State& gate, int action, const char* arg1)
{
    if (action >= 0 && action < 64)
        gate.actionsAsked |= quint64(1) << action;
    gate.attachingLast = action == SQLITE_ATTACH;
    if (action == SQLITE_ATTACH)
        gate.attached.push_back(AttachedDatabase::asked(arg1));
}

int gateAuthorizer(void* self, int action, const char* arg1, const char* arg2, const char* arg3, const char* trigger)
{
    auto* gate = static_cast<StatementGate::Scope::State*>(self);
    auto refuse = [gate](const char* id, const QString& name = QString()) {
        if (!gate->refusedId) {
            gate->refusedId = id;
            gate->refusedName = name;
        }
        return SQLITE_DENY;
    };
    // What a trigger's body writes (SQLite names the trigger whose body it codes), while the
    // statements that fire the triggers are compiled, and never run: not the tables whose rows
    // the program, the administrator or SQLite alone write.
    if (gate->checkingTriggers)
        return trigger && writes(action) && (ownedTable(arg1) || keysTable(arg1))
                   ? refuse("sql_refused_trigger_writes", QString::fromUtf8(trigger))
                   : SQLITE_OK;
    noteAsked(*gate, action, arg1);
    // The users' password hashes are never shown, compared or copied: the column reads as NULL.
    if (action == SQLITE_READ)
        return (named(arg1, "USERS") && named(arg2, "PASSWORD")) ? SQLITE_IGNORE : SQLITE_OK;
    // It shows the address of a tokenizer, and with a second argument replaces it.
    if (action == SQLITE_FUNCTION && named(arg2, "fts3_tokenizer"))
        return refuse("sql_refused_function", QString::fromUtf8(arg2));
    // What the statement sets for the whole process would hold for every connection of the
    // program, the window's among them.
    if (action == SQLITE_PRAGMA && processPragma(arg1))
        return refuse("sql_refused_process", QString::fromUtf8(arg1).toLower());
    // A switch of the journal mode needs the file to itself; a failure to get it is told so.
    if (action == SQLITE_PRAGMA && named(arg1, "journal_mode") && arg2)
        gate->switchesJournal = true;

    if (gate->kind == StatementGate::Kind::Reading) {
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            return harmlessFunction(arg2) ? SQLITE_OK : refuse("sql_refused_function", QString::fromUtf8(arg2));
        case SQLITE_PRAGMA:
            // A pragma without a value reads, but for the few that act by being run; with a
            // value it may set something (journal_mode=DELETE).
            if (arg1 && actingPragma(arg1))
                return refuse("sql_refused_pragma");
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
    if (action == SQLITE_PRAGMA && arg2 && ignoredWhenDefensive(arg1, arg2))
        return refuse("sql_refused_corrupting");
    // sqlite_sequence is SQLite's to write: a key set there by hand keeps every installation
    // from adding records to the table ("database or disk is full"; that of the login log
    // locks every user out) or gives the keys of deleted records again. SQLite writes it
    // itself when a statement drops a table (a deletion) or renames one (an update), and when
    // VACUUM fills its copy.
    if (writes(action) && keysTable(arg1) && !vacuumCopy(arg3)) {
        const bool sqlites = (action == SQLITE_DELETE && gate->tableChange == SQLITE_DROP_TABLE)
                             || (action == SQLITE_UPDATE && gate->tableChange == SQLITE_ALTER_TABLE);
        if (!sqlites)
            return refuse("sql_refused_sequence");
    }
    if (reshapesSettings(action, arg1, arg2))
        return refuse("sql_refused_settings", ProgramOwnedRows::named());
    if (changesSchema(action, arg1, arg3))
        gate->changesSchema = true;
    if (action == SQLITE_DROP_TABLE || action == SQLITE_DROP_TEMP_TABLE)
        gate->tableChange = SQLITE_DROP_TABLE;
    else if (action == SQLITE_ALTER_TABLE)
        gate->tableChange = SQLITE_ALTER_TABLE;
    if (gate->kind == StatementGate::Kind::Administrator)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // The rows of a table the administrator owns only in part are kept by the guard
        // triggers of the scope.
        if (const AdministratorOwned* owned = ownedTable(arg1); owned && !owned->keyColumn)
            return refuse(owned->refusalId, ownedRows(*owned));
        // A row added to or taken from the schema table is a table, an index or a view made
        // or dropped. Its rows changed in place are no such thing: SQLite refuses a statement
        // that writes them (defensive mode keeps the schema from being made writable), and
        // asks for them while it declares the table of a table-valued function (json_each(),
        // pragma_table_info()), which only reads; changing a table is ALTER TABLE's below.
        return schemaListTable(arg1) && action != SQLITE_UPDATE ? refuse("sql_refused_schema") : SQLITE_OK;
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX: {
        // A table the administrator owns keeps its shape; no index of another user's makes a
        // REPLACE delete its rows unseen. Any other table is altered by an administrator only
        // (it rewrites the schema table).
        const bool drop = action == SQLITE_DROP_TABLE || action == SQLITE_DROP_TEMP_TABLE;
        if (const AdministratorOwned* owned = ownedTable(drop ? arg1 : arg2))
            return refuse(owned->refusalId, ownedRows(*owned));
        return action == SQLITE_ALTER_TABLE ? refuse("sql_refused_schema") : SQLITE_OK;
    }
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
        return refuse("sql_refused_trigger");
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        // On a statement's own connection an attachment serves nothing but making a file at a
        // path of the user's choice (ATTACH, and VACUUM INTO, which attaches its target).
        return refuse("sql_refused_files");
    default:
        return SQLITE_OK;
    }
}

QString refusalText(const StatementGate::Scope::State& state)
{
    if (!state.refusedId)
        return QString();
    const QString text = tr_(state.refusedId);
    return state.refusedName.isEmpty() ? text : text.arg(state.refusedName);
}

// The first column of the statement's rows.
QStringList firstColumn(sqlite3* db, const QString& sql, const QVariantList& values = {})
{
    SqliteStatement statement(db, sql);
    statement.bind(values);
    QStringList column;
    while (statement.step())
        column << statement.value(0).toString();
    return column;
}

// The statements that fire every trigger of a table or view: an insert, a delete, an update of
// all its columns and one of each name of its rowid (a trigger that fires on an update of some
// columns fires when a statement names one of them). One that does not compile (a view
// without a trigger for it, a table without a rowid) fires nothing.
QStringList firingStatements(sqlite3* db, const QString& table)
{
    const QString quoted = SqlIdentifier::quoted(table);
    QStringList statements{QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted),
                           QStringLiteral("DELETE FROM %1").arg(quoted)};
    QStringList assignments;
    const QStringList columns =
        firstColumn(db, QStringLiteral("SELECT name FROM pragma_table_xinfo(?) WHERE hidden = 0"), {table});
    for (const QString& column : columns)
        assignments << QStringLiteral("%1 = %1").arg(SqlIdentifier::quoted(column));
    for (const char* rowid : {"rowid", "oid", "_rowid_"})
        statements << QStringLiteral("UPDATE %1 SET %2 = %2").arg(quoted, QLatin1String(rowid));
    if (!assignments.isEmpty())
        statements << QStringLiteral("UPDATE %1 SET %2").arg(quoted, assignments.join(QStringLiteral(", ")));
    return statements;
}

} // namespace

namespace StatementGate {

Scope::Scope(const Connection& connection, Kind kind) : m_connection(connection), m_state(kind)
{
    sqlite3* db = connection.handle();
    // A connection that cannot write (a read of the SQL page) needs no guard of rows; the
    // reading gate lets no write through.
    m_guardsRows = kind != Kind::Reading && sqlite3_db_readonly(db, "main") == 0;
    if (m_guardsRows) {
        // A row that a REPLACE deletes to make room for another (its rowid or a unique index
        // taken) meets the guards' delete triggers only while recursive triggers are on.
        m_recursiveBefore = firstColumn(db, QStringLiteral("PRAGMA recursive_triggers")).value(0).toInt();
        const QString failed =
            execAll(db, rowGuards(kind).create << QStringLiteral("PRAGMA recursive_triggers = 1"));
        if (!failed.isEmpty()) {
            dropGuards(db, m_recursiveBefore);
            throw databaseError(QStringLiteral("The guarded rows could not be guarded: %1").arg(failed));
        }
    }
    // SQLite's defensive mode: no statement deliberately damages the file (a schema version
    // set by hand, a writable schema table, no journal, writes to SQLite's inner tables).
    int defensive = -1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &m_defensiveBefore);
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) != SQLITE_OK || defensive != 1) {
        if (m_guardsRows)
            dropGuards(db, m_recursiveBefore);
        throw databaseError(QStringLiteral("The defensive mode of the database could not be switched on"));
    }
    sqlite3_set_authorizer(db, &gateAuthorizer, &m_state);
}

Scope::~Scope()
{
    m_connection.restoreAuthorizer();
    sqlite3* db = m_connection.handle();
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, m_defensiveBefore, nullptr);
    if (m_guardsRows)
        dropGuards(db, m_recursiveBefore);
}

QString Scope::refusal() const
{
    return refusalText(m_state);
}

void Scope::noteFailure(const AppError& failure)
{
    if (m_state.refusedId)
        return;
    const QString message = failure.message();
    for (const GuardedRows& guarded : guardedRows())
        if (message.contains(QLatin1String(rowGuardMark) + QLatin1String(guarded.refusalId))) {
            m_state.refusedId = guarded.refusalId;
            m_state.refusedName = guarded.named;
            return;
        }
    // Leaving the write-ahead journal needs the file to itself, which the window's own
    // connection of this installation never gives it.
    if (m_state.switchesJournal && failure.className() == ErrorClass::DatabaseBusy)
        m_state.refusedId = "sql_journal_held";
}

void Scope::checkSchemaChange()
{
    sqlite3* db = m_connection.handle();
    State* state = &m_state;
    const bool changed = state->changesSchema;
    state->changesSchema = false;
    state->tableChange = 0;
    if (!changed || state->refusedId)
        return;
    struct Checking {
        State* state;
        ~Checking() { state->checkingTriggers = false; }
    } checking{state};
    state->checkingTriggers = true;
    const QStringList tables = firstColumn(db, QStringLiteral("SELECT tbl_name FROM main.sqlite_schema WHERE type = 'trigger' "
                                                              "UNION SELECT tbl_name FROM temp.sqlite_schema WHERE type = 'trigger'"));
    for (const QString& table : tables)
        for (const QString& sql : firingStatements(db, table)) {
            const QByteArray text = sql.toUtf8();
            sqlite3_stmt* raw = nullptr;
            sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr);
            sqlite3_finalize(raw);
        }
    if (state->refusedId)
        throw refusedError(refusalText(*state));
    // A foreign key that names SETTINGS as its parent makes every change of the program's own
    // to its rows fail ("foreign key mismatch": SETTINGS has no key such a reference needs). A
    // temporary table's reference names a temporary parent, never the file's SETTINGS.
    const QStringList referring = firstColumn(
        db, QStringLiteral("SELECT DISTINCT m.name FROM main.sqlite_schema m, pragma_foreign_key_list(m.name) f "
                           "WHERE m.type = 'table' AND upper(f.\"table\") = 'SETTINGS'"));
    if (!referring.isEmpty())
        throw refusedError(tr_("sql_refused_settings_reference").arg(referring.first()));
}

void run(const Connection& connection, Kind kind, const std::function<void()>& work)
{
    run(connection, kind, [&work](Scope&) { work(); });
}

void run(const Connection& connection, Kind kind, const std::function<void(Scope& gate)>& work)
{
    QString refused;
    {
        Scope gate(connection, kind);
        try {
            work(gate);
            return;
        } catch (const AppError& failure) {
            gate.noteFailure(failure);
            refused = gate.refusal();
            if (refused.isEmpty())
                throw;
        }
    }
    throw refusedError(refused);
}

namespace {

// A length in the words of a message: "8 MB" for the limit of the values users make, "1 GB"
// for SQLite's own.
QString lengthText(qint64 bytes)
{
    constexpr qint64 megabyte = 1024 * 1024;
    if (bytes % megabyte == 0)
        return QStringLiteral("%1 MB").arg(bytes / megabyte);
    return QLocale().formattedDataSize(bytes, 0, QLocale::DataSizeSIFormat);
}

// The limit that a value too long met: that of the functions that make long values
// (BoundedFunctions), or else the connection's own, which is valueLimit while a read is
// bounded and SQLite's own (a gigabyte) for ExecSQL.
qint64 limitMet(const Connection& connection, const AppError& failure)
{
    if (failure.message().contains(QString::fromLatin1(BoundedFunctions::tooLongMessage(valueLimit))))
        return valueLimit;
    return sqlite3_limit(connection.handle(), SQLITE_LIMIT_LENGTH, -1);
}

// Runs `work`, a statement the user typed or kept, and sorts what stops it by SQLite's code.
// What the statement itself causes (a value too long, a constraint it breaks, malformed JSON,
// an integer overflow, a value of the wrong type) is the user's to correct: thrown as the
// refusal that says so, in the database's words, nothing logged. A check of the program's own
// (one statement, the values of its parameters) is told in its own words. A busy database, a
// full disk, and a damaged file or a failing disk or memory (logged and told as damage where
// the failure is reported) keep their class.
void refusingStatementFaults(const Connection& connection, const std::function<void()>& work)
{
    try {
        work();
    } catch (const AppError& failure) {
        if (failure.className() != ErrorClass::DatabaseError)
            throw;
        const int code = failure.sqliteCode();
        if (code == 0)
            throw refusedError(tr_("sql_fault").arg(failure.message()));
        if ((code & 0xff) == SQLITE_TOOBIG)
            throw refusedError(tr_("sql_value_too_long").arg(lengthText(limitMet(connection, failure))));
        throw refusedError(tr_("sql_stopped").arg(failure.message()));
    }
}

} // namespace

void bounded(const Connection& connection, const std::function<void()>& work)
{
    sqlite3* db = connection.handle();
    struct Limit {
        sqlite3* db;
        int previous;
        ~Limit() { sqlite3_limit(db, SQLITE_LIMIT_LENGTH, previous); }
    } limit{db, sqlite3_limit(db, SQLITE_LIMIT_LENGTH, valueLimit)};
    BoundedFunctions::install(db, valueLimit);
    refusingStatementFaults(connection, work);
}

void boundedMaking(const Connection& connection, const std::function<void()>& work)
{
    BoundedFunctions::install(connection.handle(), valueLimit);
    refusingStatementFaults(connection, work);
}

void applyUpdates(Connection& connection, Dataset& dataset, Kind kind)
{
    Transaction tx(connection);
    run(connection, kind, [&] { dataset.applyUpdates(); });
    tx.commit();
}

} // namespace StatementGate
