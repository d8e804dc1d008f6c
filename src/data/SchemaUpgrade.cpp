#include "data/SchemaUpgrade.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/ListColumns.h"
#include "data/PasswordHash.h"
#include "data/SqlIdentifier.h"
#include "data/TextEncoder.h"
#include "strings/Catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The schema scripts are compiled into the library; a static library has to register them.
static void initSchemaResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(schema);
        return true;
    }();
    (void)registered;
}

namespace {

// One statement of a step: SQL run as it stands, or a piece of work that needs to look at
// the file first (which columns a table has).
struct Action {
    QString sql;
    std::function<void(Connection&)> work;
};

Action sql(const char* text)
{
    return Action{QString::fromUtf8(text), {}};
}

Action work(std::function<void(Connection&)> fn)
{
    return Action{QString(), std::move(fn)};
}

// The statements that bring a file from version `from` to `from + 1`. The update of
// DBVERSION follows them in the same transaction. A step that drops and creates tables
// again names them: it runs with foreign keys off, and their references are checked before
// the commit.
struct Step {
    int from;
    std::vector<Action> actions;
    QStringList rebuiltTables = {};
};

using SqlIdentifier::quoted;

QStringList columnNames(const Connection& c, const QString& table, const QString& schema = QStringLiteral("main"))
{
    QStringList names;
    QSqlQuery q = c.exec(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {table, schema});
    while (q.next())
        names << q.value(0).toString().toUpper();
    return names;
}

bool tableExists(const Connection& c, const QString& table)
{
    return c.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                    {table})
        .isValid();
}

// Inserts the rows of a table set aside into the table of the same data created anew,
// column by column name, so that a changed column order or a column the new table lacks
// loses nothing the new table can hold. IDs are kept: other rows refer to them.
void copySharedColumns(Connection& c, const QString& asideTable, const QString& table)
{
    const QStringList source = columnNames(c, asideTable, QStringLiteral("temp"));
    QStringList shared;
    for (const QString& column : columnNames(c, table))
        if (source.contains(column))
            shared << quoted(column);
    if (shared.isEmpty())
        return;
    c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM temp.%3;")
               .arg(quoted(table), shared.join(QStringLiteral(", ")), quoted(asideTable)));
}

const char* const incomeColumns[] = {"TAX", "DISCOUNT", "OTHER", "FREIGHT"};

void addMissingIncomeColumns(Connection& c)
{
    // The Income page edits these four; the steps never added them, a new file has them.
    const QStringList have = columnNames(c, QStringLiteral("INCOME"));
    for (const char* name : incomeColumns) {
        if (!have.contains(QLatin1String(name)))
            c.exec(QStringLiteral("ALTER TABLE INCOME ADD COLUMN %1 DOUBLE;").arg(QLatin1String(name)));
    }
}

// True when the stored value is one that the older reversible form can give: the encoding of
// some password. Any other value ("!!!", a blank) was never a password anybody could type.
bool isReversiblePassword(const QString& stored)
{
    return !stored.isEmpty() && EncodeText(DecodeText(stored)) == stored;
}

// A password still in the older reversible form is replaced by its hash; a value that is no
// password of that form becomes one that matches nothing, so that its account stays closed
// (as it was) until an administrator sets a password. Decoding such a value would give the
// empty password and open the account to anyone.
void hashReversiblePasswords(Connection& c)
{
    QSqlQuery q = c.exec(QStringLiteral("SELECT ID, PASSWORD FROM USERS WHERE PASSWORD IS NOT NULL AND PASSWORD <> ''"));
    std::vector<std::pair<QVariant, QString>> older;
    while (q.next()) {
        const QString stored = q.value(1).toString();
        if (!PasswordHash::isHash(stored))
            older.emplace_back(q.value(0), stored);
    }
    q.finish();
    for (const auto& [id, stored] : older) {
        const QString replacement =
            isReversiblePassword(stored) ? PasswordHash::make(DecodeText(stored)) : PasswordHash::closed();
        c.exec(QStringLiteral("UPDATE USERS SET PASSWORD = ? WHERE ID = ? AND PASSWORD = ?"), {replacement, id, stored});
    }
}

// The accounts whose stored password is neither a hash nor a value of the reversible form:
// hashReversiblePasswords closes them.
QStringList accountsWithUnreadablePasswords(const Connection& c)
{
    if (!tableExists(c, QStringLiteral("USERS")))
        return {};
    QStringList names;
    QSqlQuery q = c.exec(QStringLiteral(
        "SELECT USERNAME, PASSWORD FROM USERS WHERE PASSWORD IS NOT NULL AND PASSWORD <> '' ORDER BY ID"));
    while (q.next()) {
        const QString stored = q.value(1).toString();
        if (!PasswordHash::isHash(stored) && !isReversiblePassword(stored))
            names << q.value(0).toString();
    }
    return names;
}

bool hasReversiblePasswords(const Connection& c)
{
    QSqlQuery q = c.exec(QStringLiteral("SELECT PASSWORD FROM USERS WHERE PASSWORD IS NOT NULL AND PASSWORD <> ''"));
    while (q.next())
        if (!PasswordHash::isHash(q.value(0).toString()))
            return true;
    return false;
}

QByteArray schemaScript(const QString& name)
{
    initSchemaResources();
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw databaseError(QStringLiteral("The schema script %1 is missing from the program").arg(name));
    return file.readAll();
}

QString withoutComments(const QString& statement)
{
    static const QRegularExpression comments(QStringLiteral("--[^\\n]*|/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    return QString(statement).remove(comments).trimmed();
}

// The statements of a script, split where SQLite itself sees a statement end.
QStringList splitStatements(const QByteArray& script)
{
    QStringList statements;
    qsizetype start = 0;
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script.at(i) != ';')
            continue;
        const QByteArray piece = script.mid(start, i - start + 1);
        if (!sqlite3_complete(piece.constData()))
            continue;
        const QString statement = QString::fromUtf8(piece).trimmed();
        if (withoutComments(statement) != QLatin1String(";"))
            statements << statement;
        start = i + 1;
    }
    if (!withoutComments(QString::fromUtf8(script.mid(start))).isEmpty())
        throw databaseError(QStringLiteral("A schema script ends in an unfinished statement"));
    return statements;
}

void runSchemaScript(Connection& c, const QString& name)
{
    for (const QString& statement : splitStatements(schemaScript(name)))
        c.exec(statement);
}

// A unique index of the new file: a natural key that other rows refer to.
struct UniqueKey {
    QString table;
    QStringList columns;
    QString statement;
};

QString unquoted(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2
        && ((name.front() == QLatin1Char('"') && name.back() == QLatin1Char('"'))
            || (name.front() == QLatin1Char('[') && name.back() == QLatin1Char(']'))
            || (name.front() == QLatin1Char('`') && name.back() == QLatin1Char('`'))))
        name = name.mid(1, name.size() - 2);
    return name.toUpper();
}

std::vector<UniqueKey> uniqueKeys()
{
    static const QRegularExpression unique(
        QStringLiteral("^CREATE\\s+UNIQUE\\s+INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?\\S+\\s+ON\\s+(\\S+?)\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<UniqueKey> keys;
    for (const QString& statement : splitStatements(schemaScript(QStringLiteral("indexes.sql")))) {
        const QRegularExpressionMatch m = unique.match(withoutComments(statement));
        if (!m.hasMatch())
            continue;
        UniqueKey key{unquoted(m.captured(1)), {}, statement};
        for (const QString& part : m.captured(2).split(QLatin1Char(',')))
            key.columns << unquoted(part.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0));
        keys.push_back(key);
    }
    return keys;
}

// The file has the key's table with all of its columns (tables the steps create are absent
// from older files).
bool appliesTo(const Connection& c, const UniqueKey& key)
{
    if (!tableExists(c, key.table))
        return false;
    const QStringList have = columnNames(c, key.table);
    for (const QString& column : key.columns)
        if (!have.contains(column))
            return false;
    return true;
}

// The value a further row of a duplicate natural key takes: the name with the first free
// suffix " (2)", " (3)", ...
QString freeName(const Connection& c, const QString& table, const QString& column, const QString& name)
{
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name, QString::number(n));
        if (!c.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(quoted(table), quoted(column)),
                      {candidate})
                 .isValid())
            return candidate;
    }
}

bool hasColumn(const Connection& c, const QString& table, const QString& column)
{
    return tableExists(c, table) && columnNames(c, table).contains(column.toUpper());
}

// "fill-ups: 3, odometer readings: 1": how many rows of which tables, in the user's words.
QString rowCounts(const std::vector<std::pair<QString, qint64>>& counts)
{
    QStringList parts;
    for (const auto& [table, n] : counts) {
        const QString id = QStringLiteral("usedby_") + table.toLower();
        parts << tr_("upgrade_count").arg(Catalogue::contains(id) ? tr_(id) : table.toLower(), QString::number(n));
    }
    return parts.join(QStringLiteral(", "));
}

// The rows of other tables that refer to this value of a natural key, counted by table.
std::vector<std::pair<QString, qint64>> referringRows(const Connection& c, const QString& table, const QString& column,
                                                      const QString& value)
{
    std::map<QString, qint64> counts;
    QSqlQuery q = c.exec(QStringLiteral(
        "SELECT m.name, f.\"from\" FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
        "WHERE m.type = 'table' AND upper(f.\"table\") = ? AND upper(f.\"to\") = ? ORDER BY m.name, f.\"from\""),
                         {table.toUpper(), column.toUpper()});
    std::vector<std::pair<QString, QString>> columns;
    while (q.next())
        columns.emplace_back(q.value(0).toString(), q.value(1).toString());
    q.finish();
    for (const auto& [referring, from] : columns) {
        const qint64 n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(quoted(referring), quoted(from)),
                                  {value})
                             .toLongLong();
        if (n > 0)
            counts[referring.toUpper()] += n;
    }
    return {counts.begin(), counts.end()};
}

// The name of a list in the user's words ("Fuel Product"), from its number.
QString listName(const QString& type)
{
    const QString id = QStringLiteral("list_") + type.trimmed();
    return Catalogue::contains(id) ? tr_(id) : type;
}

// Gives each further row of a natural key that several rows hold a free suffixed name; the
// first row (by row id) keeps the name. References stay with the first row: they cannot tell
// the rows apart. A list value that stands in another list than the first row's is the value
// of its own list, so every column that holds that list's values (ListColumns) follows the new
// name. Runs with foreign keys off (without the unique key every write to a referring table
// fails), so the references are written here. Each rename is told in `renames`, in the
// user's words, with where the records that named it are now.
void resolveDuplicates(Connection& c, const std::vector<UniqueKey>& keys, QStringList& renames)
{
    for (const UniqueKey& key : keys) {
        if (key.columns.size() != 1 || !appliesTo(c, key))
            continue;
        const QString& column = key.columns.front();
        const bool isList = key.table == QLatin1String("LIST");
        const QString typeColumn = isList ? QStringLiteral("TYPE") : QStringLiteral("NULL");
        QSqlQuery q = c.exec(QStringLiteral("SELECT rowid, %2, %3 FROM %1 WHERE %2 IN "
                                            "(SELECT %2 FROM %1 WHERE %2 IS NOT NULL GROUP BY %2 HAVING COUNT(*) > 1) "
                                            "ORDER BY %2, rowid")
                                 .arg(quoted(key.table), quoted(column), typeColumn));
        struct Row {
            qint64 rowid;
            QString value;
            QString type;
        };
        std::vector<Row> rows;
        while (q.next())
            rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
        q.finish();
        const QString kindId = QStringLiteral("upgrade_kind_") + key.table.toLower();
        const QString kind = Catalogue::contains(kindId) ? tr_(kindId) : key.table.toLower();
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            const Row& first = *std::find_if(rows.begin(), rows.end(),
                                             [&](const Row& r) { return r.value == row.value; });
            if (&first == &row)
                continue;
            const QString name = freeName(c, key.table, column, row.value);
            c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(quoted(key.table), quoted(column)),
                   {name, row.rowid});
            if (!isList) {
                QString told = tr_("upgrade_renamed").arg(kind, row.value, name);
                const auto referring = referringRows(c, key.table, column, row.value);
                if (!referring.empty())
                    told += tr_("upgrade_renamedrows").arg(row.value, rowCounts(referring), kind);
                renames << told;
                continue;
            }
            if (row.type == first.type) {
                renames << tr_("upgrade_renamedtwice").arg(listName(row.type), row.value, name);
                continue;
            }
            QString told = tr_("upgrade_renamedlistvalue").arg(row.value, listName(row.type), name, listName(first.type));
            std::vector<std::pair<QString, qint64>> followed;
            for (const ListColumns::Column& lc : ListColumns::ofList(row.type.trimmed().toInt())) {
                const QString table = QLatin1String(lc.table);
                const QString listColumn = QLatin1String(lc.column);
                if (!hasColumn(c, table, listColumn))
                    continue;
                c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(quoted(table), quoted(listColumn)),
                       {name, row.value});
                if (const int n = c.changes(); n > 0) {
                    auto at = std::find_if(followed.begin(), followed.end(), [&](const auto& f) { return f.first == table; });
                    if (at == followed.end())
                        followed.emplace_back(table, n);
                    else
                        at->second += n;
                }
            }
            if (!followed.empty())
                told += tr_("upgrade_renamedfollowed").arg(rowCounts(followed), name, listName(row.type));
            renames << told;
        }
    }
}

// True when the file holds a natural key in more than one row.
bool hasDuplicates(const Connection& c, const std::vector<UniqueKey>& keys)
{
    for (const UniqueKey& key : keys) {
        if (key.columns.size() != 1 || !appliesTo(c, key))
            continue;
        const QString column = quoted(key.columns.front());
        if (c.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NOT NULL GROUP BY %2 HAVING COUNT(*) > 1 LIMIT 1")
                         .arg(quoted(key.table), column))
                .isValid())
            return true;
    }
    return false;
}

void ensureNaturalKeys(Connection& c, const std::vector<UniqueKey>& keys)
{
    for (const UniqueKey& key : keys)
        if (appliesTo(c, key))
            c.exec(key.statement);
}

// True when the file lacks an index of indexes.sql on a table it has, or an INCOME column.
bool lacksCurrentShape(const Connection& c)
{
    static const QRegularExpression index(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\S+)\\s+ON\\s+(\\S+?)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : splitStatements(schemaScript(QStringLiteral("indexes.sql")))) {
        const QRegularExpressionMatch m = index.match(withoutComments(statement));
        if (!m.hasMatch() || !tableExists(c, unquoted(m.captured(2))))
            continue;
        if (!c.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"),
                      {unquoted(m.captured(1))})
                 .isValid())
            return true;
    }
    const QStringList have = columnNames(c, QStringLiteral("INCOME"));
    for (const char* name : incomeColumns)
        if (!have.contains(QLatin1String(name)))
            return true;
    return false;
}

// What the step that reaches the current version ensures beyond its own statements, for a
// file of that version written by an earlier release of the program: duplicates renamed, the unique keys and
// indexes, the INCOME columns, no password in the reversible form.
void bringToCurrentShape(Connection& c, const std::vector<UniqueKey>& keys, QStringList& renames)
{
    resolveDuplicates(c, keys, renames);
    addMissingIncomeColumns(c);
    runSchemaScript(c, QStringLiteral("indexes.sql"));
    hashReversiblePasswords(c);
}

// Fails the step when a rebuilt table holds a reference to a row that does not exist.
void checkReferences(const Connection& c, const QStringList& tables)
{
    for (const QString& table : tables) {
        QSqlQuery q = c.exec(QStringLiteral("PRAGMA foreign_key_check(%1)").arg(quoted(table)));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("row %1 refers to a missing %2 row").arg(q.value(1).toString(), q.value(2).toString());
        if (!rows.isEmpty())
            throw databaseError(QStringLiteral("in the table %1, %2").arg(table, rows.join(QStringLiteral(", "))));
    }
}

// Foreign keys off for one step that drops and creates tables again. The pragma has no
// effect inside a transaction, so this wraps the step's transaction from outside.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(Connection& c) : m_c(c)
    {
        m_c.exec(QStringLiteral("pragma foreign_keys=0"));
        if (m_c.scalar(QStringLiteral("pragma foreign_keys")).toInt() != 0)
            throw databaseError(QStringLiteral("Foreign keys could not be switched off to rebuild a table"));
    }
    ~ForeignKeysOff()
    {
        try {
            m_c.exec(QStringLiteral("pragma foreign_keys=1"));
        } catch (...) {
            // The connection is gone; nothing is left to protect.
        }
    }
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

private:
    Connection& m_c;
};

struct UpgradeDbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, UpgradeDbCloser>;

SqliteHandle openRaw(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    SqliteHandle handle(db);
    if (rc != SQLITE_OK)
        throw databaseError(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
    Connection::harden(db);
    sqlite3_busy_timeout(db, 500);
    return handle;
}

bool sameBytes(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    constexpr qint64 Chunk = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray x = first.read(Chunk);
        if (x.isEmpty() || x != second.read(Chunk))
            return false;
    }
    return true;
}

// A new file beside the copy's final name, readable by its owner only from the start (the
// copy holds every record, passwords' hashes included), renamed into place once complete, so
// that an interrupted copy never stands under the name of a copy.
class PartialCopy {
public:
    explicit PartialCopy(const QString& finalName) : m_file(finalName + QStringLiteral(".XXXXXX.part"))
    {
        if (!m_file.open())
            throw databaseError(m_file.errorString());
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ~PartialCopy()
    {
        if (!m_done)
            QFile::remove(m_file.fileName());
    }
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;

    QTemporaryFile& file() { return m_file; }
    QString path() const { return m_file.fileName(); }

    // Makes the copy durable and gives it the first free name of `names`; never replaces a file.
    QString finish(const std::function<QString(int)>& names)
    {
        m_file.flush();
        if (::fsync(m_file.handle()) != 0)
            throw databaseError(QStringLiteral("the copy could not be written to the disk"));
        m_file.setAutoRemove(false);
        m_file.close();
        for (int n = 1; n < 1000; ++n) {
            const QString target = names(n);
            if (QFileInfo::exists(target))
                continue;
            if (QFile::rename(m_file.fileName(), target)) {
                m_done = true;
                return target;
            }
        }
        throw databaseError(QStringLiteral("the copy could not be given a free name beside %1").arg(names(1)));
    }

private:
    QTemporaryFile m_file;
    bool m_done = false;
};

// Copies the file beside itself before the first write, as the transaction that the first
// step holds finds it. No other connection can write meanwhile, so the file's own bytes are
// the file as it was, header and journal mode included, unless committed pages still stand in
// a write-ahead log that another installation keeps from being checkpointed: then SQLite's
// online backup copies the records (`exact` false). A copy of this version with the same bytes
// that an interrupted attempt left is the copy: a file gets one per version.
QString backUp(const Connection& c, int version, bool& exact)
{
    const QString source = QFileInfo(c.path()).absoluteFilePath();
    const auto name = [&](int n) {
        return n == 1 ? QStringLiteral("%1.v%2.bak").arg(source, QString::number(version))
                      : QStringLiteral("%1.v%2.%3.bak").arg(source, QString::number(version), QString::number(n));
    };
    const bool wal = c.scalar(QStringLiteral("pragma journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    exact = !wal || QFileInfo(source + QStringLiteral("-wal")).size() == 0;
    QString error;
    try {
        if (exact) {
            for (int n = 1; QFileInfo::exists(name(n)); ++n)
                if (sameBytes(name(n), source))
                    return name(n);
            QFile from(source);
            if (!from.open(QIODevice::ReadOnly))
                throw databaseError(from.errorString());
            PartialCopy copy(name(1));
            constexpr qint64 Chunk = 1 << 20;
            while (!from.atEnd()) {
                const QByteArray bytes = from.read(Chunk);
                if (bytes.isEmpty() || copy.file().write(bytes) != bytes.size())
                    throw databaseError(copy.file().errorString());
            }
            return copy.finish(name);
        }
        // A reader of its own feeds the online backup (the writing connection may not).
        PartialCopy copy(name(1));
        copy.file().close();
        {
            const SqliteHandle from = openRaw(source, SQLITE_OPEN_READONLY);
            const SqliteHandle to = openRaw(copy.path(), SQLITE_OPEN_READWRITE);
            sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
            if (!backup)
                throw databaseError(QString::fromUtf8(sqlite3_errmsg(to.get())));
            const int rc = sqlite3_backup_step(backup, -1);
            if (rc != SQLITE_DONE)
                error = QString::fromUtf8(sqlite3_errstr(rc));
            if (sqlite3_backup_finish(backup) != SQLITE_OK && error.isEmpty())
                error = QString::fromUtf8(sqlite3_errmsg(to.get()));
            if (!error.isEmpty())
                throw databaseError(error);
        }
        if (!copy.file().open())
            throw databaseError(copy.file().errorString());
        return copy.finish(name);
    } catch (const AppError& e) {
        error = e.message();
    }
    throw databaseError(QStringLiteral("the copy of the file could not be written beside it as %1 (%2)").arg(name(1), error));
}

// Before the first write: a file in the write-ahead journal whose log this connection can
// empty into the file gets a byte copy. Another installation that reads the file keeps the
// log; then the copy is one of the records (backUp).
void checkpointForCopy(Connection& c)
{
    if (c.scalar(QStringLiteral("pragma journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return;
    try {
        c.exec(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
    } catch (const AppError&) {
        // Another installation holds the log; the copy takes the records instead.
    }
}

bool isLocked(const Connection& c)
{
    const int code = sqlite3_errcode(c.handle()) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

QString sentence(QString text)
{
    text = text.trimmed();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

// The steps, in order. Each holds its statements as the schema history gives them; the
// MODULEID rows carry their IDs and every seed row is inserted only when it is missing.
const std::vector<Step>& steps()
{
    static const std::vector<Step> table = {
        {1, {
            sql("INSERT INTO SETTINGS (PARAMETER, VALUE) SELECT 'RECORDID', '0' "
                "WHERE NOT EXISTS (SELECT 1 FROM SETTINGS WHERE PARAMETER = 'RECORDID');"),
            // BREAKDOWN is created anew; its rows and its running number wait aside meanwhile.
            sql("CREATE TEMP TABLE BREAKDOWN_ASIDE AS SELECT * FROM BREAKDOWN;"),
            sql("CREATE TEMP TABLE BREAKDOWN_ASIDE_SEQUENCE AS SELECT seq FROM sqlite_sequence WHERE name = 'BREAKDOWN';"),
            sql("DROP TABLE BREAKDOWN;"),
            sql("CREATE TABLE BREAKDOWN ( ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME VARCHAR  NOT NULL, "
                "VEHICLEID  VARCHAR  REFERENCES VEHICLE (IDNAME) ON DELETE RESTRICT ON UPDATE CASCADE NOT NULL, "
                "STARTDATE  DATE, ENDDATE    DATE, ODOMETER   DOUBLE, "
                "DRIVER     VARCHAR REFERENCES PEOPLE (FULLNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "COST       DOUBLE, REASON     VARCHAR, "
                "TYPE       VARCHAR  REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CLOSED     BOOLEAN  DEFAULT (0), NOTE       TEXT, "
                "CREATEDBY  VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CREATEDON  DATETIME, "
                "MODIFIEDBY VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MODIFIEDON DATETIME);"),
            work([](Connection& c) { copySharedColumns(c, QStringLiteral("BREAKDOWN_ASIDE"), QStringLiteral("BREAKDOWN")); }),
            sql("UPDATE sqlite_sequence SET seq = (SELECT MAX(seq) FROM temp.BREAKDOWN_ASIDE_SEQUENCE) "
                "WHERE name = 'BREAKDOWN' AND seq < (SELECT MAX(seq) FROM temp.BREAKDOWN_ASIDE_SEQUENCE);"),
            sql("INSERT INTO sqlite_sequence (name, seq) SELECT 'BREAKDOWN', MAX(seq) FROM temp.BREAKDOWN_ASIDE_SEQUENCE "
                "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'BREAKDOWN') HAVING MAX(seq) IS NOT NULL;"),
            sql("DROP TABLE temp.BREAKDOWN_ASIDE;"),
            sql("DROP TABLE temp.BREAKDOWN_ASIDE_SEQUENCE;")},
            {QStringLiteral("BREAKDOWN")}},
        {2, {
            sql("ALTER TABLE FUEL ADD COLUMN DISTANCEPERUNIT DOUBLE;")}},
        {3, {
            sql("UPDATE EXPENSE SET SOURCE=NULL;")}},
        {4, {
            sql("ALTER TABLE FUEL ADD COLUMN DRIVINGSTYLE VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE FUEL ADD COLUMN TIRETYPE VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE FUEL ADD COLUMN AIRCONDITION BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE FUEL ADD COLUMN WINTERUSAGE BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE FUEL ADD COLUMN INSTRUCTOR BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE FUEL ADD COLUMN UPHILL DOUBLE;"),
            sql("ALTER TABLE FUEL ADD COLUMN DIRTROAD DOUBLE;"),
            sql("ALTER TABLE FUEL ADD COLUMN CAPITAL DOUBLE;"),
            sql("ALTER TABLE FUEL ADD COLUMN COUNTYDOWN DOUBLE;"),
            sql("ALTER TABLE FUEL ADD COLUMN OUTOFTOWN DOUBLE;"),
            sql("ALTER TABLE FUEL ADD COLUMN GROUND DOUBLE;"),
            sql("ALTER TABLE FUEL ADD COLUMN TRAFFICJAM DOUBLE;")}},
        {5, {
            sql("ALTER TABLE TIRE ADD COLUMN TRIPID VARCHAR;"),
            sql("ALTER TABLE PART ADD COLUMN SITE VARCHAR REFERENCES SITE (NAME) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE POITEMS ADD COLUMN SITE VARCHAR REFERENCES SITE (NAME) ON DELETE RESTRICT ON UPDATE CASCADE;")}},
        {6, {
            sql("ALTER TABLE INCOME ADD COLUMN MID INTEGER;"),
            sql("ALTER TABLE INCOME ADD COLUMN SID INTEGER;")}},
        {7, {
            sql("INSERT OR IGNORE INTO MODULEID (ID, DESCRIPTION, SOURCE) VALUES (34, 'PART', 'part');"),
            sql("INSERT OR IGNORE INTO MODULEID (ID, DESCRIPTION, SOURCE) VALUES (35, 'PART STOCK', 'part stock');"),
            sql("INSERT OR IGNORE INTO MODULEID (ID, DESCRIPTION, SOURCE) VALUES (36, 'PARTS USED', 'parts used');"),
            sql("ALTER TABLE \"TRANSACTION\" RENAME TO MOVEMENT;")}},
        {8, {
            sql("ALTER TABLE TRIP ADD COLUMN NOTE TEXT;")}},
        {9, {
            sql("ALTER TABLE FUEL ADD COLUMN MISSED BOOLEAN DEFAULT (0);")}},
        {10, {
            sql("CREATE TABLE INSURANCE ( ID         INTEGER  PRIMARY KEY AUTOINCREMENT, "
                "VEHICLEID  VARCHAR  REFERENCES VEHICLE (IDNAME) ON DELETE RESTRICT ON UPDATE CASCADE NOT NULL, "
                "INSURER    VARCHAR, COMPANY    VARCHAR  NOT NULL, REFERENCE  VARCHAR  NOT NULL, "
                "INSDATE    DATETIME, DUEDATE    DATETIME, FREQUENCY  DOUBLE, PAYMENT    DOUBLE, NOTE       TEXT, "
                "ACTIVE     BOOLEAN  DEFAULT (1), "
                "CREATEDBY  VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CREATEDON  DATETIME, "
                "MODIFIEDBY VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MODIFIEDON DATETIME);")}},
        {11, {
            sql("ALTER TABLE FUEL ADD COLUMN BUSINESS BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE FUEL ADD COLUMN STATE VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE EXPENSE ADD COLUMN BUSINESS BOOLEAN DEFAULT (0);")}},
        {12, {
            sql("ALTER TABLE SERVICEITEM ADD COLUMN TASKTYPE INTEGER;"),
            sql("ALTER TABLE MAINTENANCE ADD COLUMN TASKTYPE INTEGER;"),
            sql("ALTER TABLE PART ADD COLUMN FUEL BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE POITEMS ADD COLUMN FUEL BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PARTINVENTORY ADD COLUMN FUEL BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PARTUSED ADD COLUMN FUEL BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE FUEL ADD COLUMN FROMSTOCK BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE FUEL ADD COLUMN STOCKID VARCHAR;"),
            sql("ALTER TABLE FUEL ADD COLUMN STOCKOK BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE FUEL ADD COLUMN MID INTEGER;"),
            sql("ALTER TABLE FUEL ADD COLUMN SID INTEGER;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN OWNER VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN OWNERADDRESS VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN MAXODOMETER DOUBLE;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN MAXSERVICECOST DOUBLE;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN FIXDATE DATE;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN REGTITLE VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN REGNO VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN REGFEE DOUBLE;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN REGSTATE VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN GVW DOUBLE;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN CERTNO VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN INSPECTEDBY VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN INSPECTIONNOTE TEXT;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN EZPASS VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN FUELCARD VARCHAR;"),
            sql("ALTER TABLE INSURANCE ADD COLUMN ADDRESS VARCHAR;"),
            sql("ALTER TABLE INSURANCE ADD COLUMN COVERAGE VARCHAR;"),
            sql("ALTER TABLE TRIP ADD COLUMN OVERNIGHT BOOLEAN DEFAULT (0);")}},
        {13, {
            sql("CREATE TABLE TRIPSTOP ( ID           INTEGER  PRIMARY KEY AUTOINCREMENT, "
                "VEHICLEID    VARCHAR  NOT NULL REFERENCES VEHICLE (IDNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "STOPID       VARCHAR, LOCATION     VARCHAR  NOT NULL, DATEFROM     DATETIME, "
                "DATETO       DATETIME, ODOMETERFROM DOUBLE, ODOMETERTO   DOUBLE, NOTE         TEXT, "
                "MID          INTEGER, SID          INTEGER, "
                "CREATEDBY    VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CREATEDON    DATETIME, "
                "MODIFIEDBY   VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MODIFIEDON   DATETIME);")}},
        {14, {
            sql("CREATE TABLE EMISSION ( ID          INTEGER  PRIMARY KEY AUTOINCREMENT, "
                "VEHICLEID   VARCHAR  REFERENCES VEHICLE (IDNAME) ON DELETE RESTRICT ON UPDATE CASCADE NOT NULL, "
                "CERTNO      VARCHAR  NOT NULL, DATE        DATE, INSPECTEDBY VARCHAR, FEE         DOUBLE, "
                "DUEDATE     DATE, PASSED      BOOLEAN  DEFAULT (0), NOTE        TEXT, "
                "ACTIVE     BOOLEAN  DEFAULT (1), "
                "CREATEDBY   VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CREATEDON   DATETIME, "
                "MODIFIEDBY  VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MODIFIEDON  DATETIME);")}},
        {15, {
            sql("CREATE TABLE SPECIFICATION ( ID          INTEGER  PRIMARY KEY AUTOINCREMENT, "
                "VEHICLEID   VARCHAR  REFERENCES VEHICLE (IDNAME) ON DELETE RESTRICT ON UPDATE CASCADE NOT NULL, "
                "DESCRIPTION VARCHAR  NOT NULL, VALUE       VARCHAR  NOT NULL, NOTE        TEXT, "
                "CREATEDBY   VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CREATEDON   DATETIME, "
                "MODIFIEDBY  VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MODIFIEDON  DATETIME);")}},
        {16, {
            sql("CREATE TABLE TIRECONFIG ( ID         INTEGER  PRIMARY KEY AUTOINCREMENT, "
                "VEHICLEID  VARCHAR  REFERENCES VEHICLE (IDNAME) ON DELETE RESTRICT ON UPDATE CASCADE NOT NULL UNIQUE,ENABLED1   BOOLEAN  DEFAULT (1), "
                "ENABLED2   BOOLEAN  DEFAULT (1), ENABLED3   BOOLEAN  DEFAULT (0), "
                "ENABLED4   BOOLEAN  DEFAULT (0), ENABLED5   BOOLEAN  DEFAULT (0), "
                "ENABLED6   BOOLEAN  DEFAULT (0), DUAL1      BOOLEAN  DEFAULT (0), "
                "DUAL2      BOOLEAN  DEFAULT (0), DUAL3      BOOLEAN  DEFAULT (0), "
                "DUAL4      BOOLEAN  DEFAULT (0), DUAL5      BOOLEAN  DEFAULT (0), "
                "DUAL6      BOOLEAN  DEFAULT (0), DRIVE1     BOOLEAN  DEFAULT (1), "
                "DRIVE2     BOOLEAN  DEFAULT (0), DRIVE3     BOOLEAN  DEFAULT (0), "
                "DRIVE4     BOOLEAN  DEFAULT (0), DRIVE5     BOOLEAN  DEFAULT (0), "
                "DRIVE6     BOOLEAN  DEFAULT (0), STEER1     BOOLEAN  DEFAULT (1), "
                "STEER2     BOOLEAN  DEFAULT (0), STEER3     BOOLEAN  DEFAULT (0), "
                "STEER4     BOOLEAN  DEFAULT (0), STEER5     BOOLEAN  DEFAULT (0), "
                "STEER6     BOOLEAN  DEFAULT (0), ENABLED7   BOOLEAN  DEFAULT (0), "
                "ENABLED8   BOOLEAN  DEFAULT (0), ENABLED9   BOOLEAN  DEFAULT (0), "
                "ENABLED10   BOOLEAN  DEFAULT (0), ENABLED11   BOOLEAN  DEFAULT (0), "
                "ENABLED12   BOOLEAN  DEFAULT (0), DUAL7      BOOLEAN  DEFAULT (0), "
                "DUAL8      BOOLEAN  DEFAULT (0), DUAL9      BOOLEAN  DEFAULT (0), "
                "DUAL10      BOOLEAN  DEFAULT (0), DUAL11      BOOLEAN  DEFAULT (0), "
                "DUAL12      BOOLEAN  DEFAULT (0), DRIVE7     BOOLEAN  DEFAULT (0), "
                "DRIVE8     BOOLEAN  DEFAULT (0), DRIVE9     BOOLEAN  DEFAULT (0), "
                "DRIVE10     BOOLEAN  DEFAULT (0), DRIVE11     BOOLEAN  DEFAULT (0), "
                "DRIVE12     BOOLEAN  DEFAULT (0), STEER7     BOOLEAN  DEFAULT (0), "
                "STEER8     BOOLEAN  DEFAULT (0), STEER9     BOOLEAN  DEFAULT (0), "
                "STEER10     BOOLEAN  DEFAULT (0), STEER11     BOOLEAN  DEFAULT (0), "
                "STEER12     BOOLEAN  DEFAULT (0), CREATEDBY  VARCHAR, CREATEDON  DATETIME, MODIFIEDBY VARCHAR, "
                "MODIFIEDON DATETIME);")}},
        {17, {
            sql("CREATE TABLE TIRES ( ID           INTEGER  PRIMARY KEY AUTOINCREMENT, "
                "TIREID       VARCHAR  NOT NULL UNIQUE, DOT          VARCHAR, "
                "MANUFACTURER VARCHAR  REFERENCES PARTNER (NAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MODEL        VARCHAR  REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "TYPE         VARCHAR  REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "SIZE         VARCHAR, INACTIVE     BOOLEAN  DEFAULT (0), PURDATE      DATE     NOT NULL, "
                "PURODO       DOUBLE   DEFAULT (0), PURPRICE     DOUBLE, "
                "DEALER       VARCHAR  REFERENCES PARTNER (NAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "WARDATE      DATE, WARODO       DOUBLE, ORIGINAL     BOOLEAN  DEFAULT (0), "
                "USED         BOOLEAN  DEFAULT (0), MOUNTED      BOOLEAN  DEFAULT (0), "
                "VEHICLE      VARCHAR  REFERENCES VEHICLE (IDNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "POSITION     INTEGER, MILEAGE      DOUBLE, NOTE         TEXT, "
                "CREATEDBY    VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CREATEDON    DATETIME, "
                "MODIFIEDBY   VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MODIFIEDON   DATETIME);")}},
        {18, {
            sql("CREATE TABLE TIRETRACK ( ID         INTEGER  PRIMARY KEY AUTOINCREMENT, "
                "TIREID     VARCHAR  REFERENCES TIRES (TIREID) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "DATE       DATE, ODOMETER   DOUBLE, "
                "VEHICLE    VARCHAR  REFERENCES VEHICLE (IDNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "POSITION   INTEGER, COST       DOUBLE, TREAD      DOUBLE, PRESSURE   DOUBLE, "
                "TECHNICIAN VARCHAR  REFERENCES PEOPLE (FULLNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "GARAGE     VARCHAR  REFERENCES PARTNER (NAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MOUNT      BOOLEAN  DEFAULT (0), DISMOUNT   BOOLEAN  DEFAULT (0), "
                "INSPECTION BOOLEAN  DEFAULT (0), REPAIR     BOOLEAN  DEFAULT (0), "
                "ROTATE     BOOLEAN  DEFAULT (0), OTHER      BOOLEAN  DEFAULT (0), OPERATION  VARCHAR, "
                "MILEAGE    DOUBLE, NOTE       TEXT, MID        INTEGER, SID        INTEGER, "
                "CREATEDBY  VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CREATEDON  DATETIME, "
                "MODIFIEDBY VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MODIFIEDON DATETIME);")}},
        {19, {
            sql("ALTER TABLE PARTNER ADD COLUMN TAXID VARCHAR;"),
            sql("ALTER TABLE PARTNER ADD COLUMN OVERALLPO VARCHAR;"),
            sql("ALTER TABLE PARTNER ADD COLUMN LABORRATE DOUBLE;"),
            sql("ALTER TABLE PEOPLE ADD COLUMN LABORRATE DOUBLE;"),
            sql("ALTER TABLE PURCHASEORDER ADD COLUMN OVERALLPO VARCHAR;")}},
        {20, {
            sql("ALTER TABLE PART ADD COLUMN MAXIMUMSTOCK DOUBLE;"),
            sql("ALTER TABLE SERVICE ADD COLUMN DISCOUNT DOUBLE;"),
            sql("ALTER TABLE SERVICE ADD COLUMN TAXPERCENT DOUBLE;"),
            sql("ALTER TABLE SERVICE ADD COLUMN TAX DOUBLE;"),
            sql("ALTER TABLE SERVICE ADD COLUMN INWARRANTY BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE SERVICE ADD COLUMN TAXABLE1 BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE SERVICE ADD COLUMN TAXABLE2 BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE SERVICE ADD COLUMN TAXABLE3 BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE SERVICE ADD COLUMN TAXABLE4 BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE SERVICE ADD COLUMN TAXABLE5 BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PARTUSED ADD COLUMN INWARRANTY BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PARTUSED ADD COLUMN TAXABLE BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PARTUSED ADD COLUMN TAXPERCENT DOUBLE;"),
            sql("ALTER TABLE PARTUSED ADD COLUMN SELLINGPRICE DOUBLE;"),
            sql("ALTER TABLE EXPENSE ADD COLUMN TAXABLE1 BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE EXPENSE ADD COLUMN TAXABLE2 BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PURCHASEORDER ADD COLUMN TAXABLE1 BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PURCHASEORDER ADD COLUMN TAXABLE2 BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PURCHASEORDER ADD COLUMN TAXABLE3 BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PURCHASEORDER ADD COLUMN TAXABLE4 BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PARTINVENTORY ADD COLUMN AISLE VARCHAR;"),
            sql("ALTER TABLE PARTINVENTORY ADD COLUMN ROW VARCHAR;"),
            sql("CREATE TABLE LABORUSED ( ID            INTEGER  PRIMARY KEY AUTOINCREMENT, "
                "VEHICLEID     VARCHAR  REFERENCES VEHICLE (IDNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CODE          VARCHAR  NOT NULL, CATEGORY      VARCHAR, SUBJECT       VARCHAR, "
                "NAME          VARCHAR  NOT NULL, STDHOUR       DOUBLE, STDLABRPRICE  DOUBLE, "
                "TOTALLABPRICE DOUBLE, SID           INTEGER, PIID          INTEGER, DONEBY        VARCHAR, "
                "DONEBYNAME    VARCHAR, ACTUALUNIT    DOUBLE, WARRANTYDAY   DOUBLE, "
                "INWARRANTY    BOOLEAN DEFAULT (0), NOTE          TEXT, "
                "CREATEDBY     VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CREATEDON     DATETIME, "
                "MODIFIEDBY    VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MODIFIEDON    DATETIME);")}},
        {21, {}},
        {22, {
            sql("ALTER TABLE VEHICLE ADD COLUMN WHEELSIZEF VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN WHEELSIZER VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN TIRESIZER VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN TIREPRESSUREF VARCHAR;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN TIREPRESSURER VARCHAR;")}},
        {23, {
            sql("INSERT OR IGNORE INTO MODULEID (ID, DESCRIPTION, SOURCE) VALUES (37, 'ONLINE DATE', 'online data');")}},
        {24, {
            sql("ALTER TABLE USERS ADD COLUMN PICTURE BLOB;")}},
        {25, {
            sql("CREATE TABLE PARTKITITEM ( ID         INTEGER  PRIMARY KEY AUTOINCREMENT, "
                "PARTKIT    VARCHAR  REFERENCES PART (PARTNUMBER) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "PARTNUMBER VARCHAR  REFERENCES PART (PARTNUMBER) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "PARTNAME   VARCHAR, QUANTITY   DOUBLE, MEASURE    VARCHAR, "
                "CREATEDBY  VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CREATEDON  DATETIME, "
                "MODIFIEDBY VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MODIFIEDON DATETIME);"),
            sql("ALTER TABLE PART ADD COLUMN PARTKIT BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PARTINVENTORY ADD COLUMN PARTKIT BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE MOVEMENT ADD COLUMN PARTKIT BOOLEAN DEFAULT (0);")}},
        {26, {
            sql("ALTER TABLE MOVEMENT ADD COLUMN PARTKITITEM BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE POITEMS ADD COLUMN PARTKIT BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE PART ADD COLUMN PARTKITITEM BOOLEAN DEFAULT (0);")}},
        {27, {
            sql("ALTER TABLE PEOPLE ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE TIRES ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE TRIP ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE ACCIDENT ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE BREAKDOWN ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE FUEL ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE PURCHASEORDER ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE SERVICE ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE WORKORDER ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE EXPENSE ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE INCOME ADD COLUMN ACCOUNT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;")}},
        {28, {
            sql("ALTER TABLE PARTUSED ADD COLUMN PARTKIT BOOLEAN DEFAULT (0);"),
            sql("ALTER TABLE MAINTENANCE ADD COLUMN [GROUP] VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE SERVICE ADD COLUMN [GROUP] VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE SERVICEITEM ADD COLUMN [GROUP] VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE TRAVELORDER ADD COLUMN DATE DATE;")}},
        {29, {
            sql("ALTER TABLE INCOME ADD COLUMN PARTCOST DOUBLE;"),
            sql("ALTER TABLE INCOME ADD COLUMN MATERIALCOST DOUBLE;"),
            sql("ALTER TABLE INCOME ADD COLUMN LABORCOST DOUBLE;"),
            sql("ALTER TABLE INCOME ADD COLUMN EXTRACOST DOUBLE;"),
            sql("ALTER TABLE INCOME ADD COLUMN TAXABLE1 BOOLEAN;"),
            sql("ALTER TABLE INCOME ADD COLUMN TAXABLE2 BOOLEAN;"),
            sql("ALTER TABLE INCOME ADD COLUMN TAXABLE3 BOOLEAN;"),
            sql("ALTER TABLE INCOME ADD COLUMN TAXABLE4 BOOLEAN;"),
            sql("ALTER TABLE INCOME ADD COLUMN TAXABLE5 BOOLEAN;"),
            sql("ALTER TABLE INCOME ADD COLUMN TAXABLE6 BOOLEAN;"),
            sql("ALTER TABLE PARTNER ADD COLUMN PARTCOST DOUBLE;"),
            sql("ALTER TABLE PARTNER ADD COLUMN MATERIALCOST DOUBLE;"),
            sql("ALTER TABLE PARTNER ADD COLUMN LABORCOST DOUBLE;"),
            sql("ALTER TABLE PARTNER ADD COLUMN OTHERCOST DOUBLE;"),
            sql("ALTER TABLE PARTNER ADD COLUMN DISCOUNTCOST DOUBLE;"),
            sql("ALTER TABLE PARTNER ADD COLUMN FREIGHTCOST DOUBLE;"),
            sql("ALTER TABLE PARTNER ADD COLUMN EXTRACOST DOUBLE;"),
            sql("ALTER TABLE PARTNER ADD COLUMN PERCENT1 BOOLEAN;"),
            sql("ALTER TABLE PARTNER ADD COLUMN PERCENT2 BOOLEAN;"),
            sql("ALTER TABLE PARTNER ADD COLUMN PERCENT3 BOOLEAN;"),
            sql("ALTER TABLE PARTNER ADD COLUMN PERCENT4 BOOLEAN;"),
            sql("ALTER TABLE PARTNER ADD COLUMN PERCENT5 BOOLEAN;"),
            sql("ALTER TABLE PARTNER ADD COLUMN PERCENT6 BOOLEAN;")}},
        {30, {
            sql("ALTER TABLE SERVICE ADD COLUMN SYMPTOM VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE SERVICE ADD COLUMN CAUSE VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;")}},
        {31, {
            sql("ALTER TABLE REMINDER ADD COLUMN RUN BOOLEAN;")}},
        {32, {
            sql("ALTER TABLE VEHICLE ADD COLUMN ALARM1 DOUBLE;"),
            sql("ALTER TABLE VEHICLE ADD COLUMN ALARM2 DOUBLE;")}},
        {33, {
            sql("CREATE TABLE CONSUMPTIONS ( ID         INTEGER  PRIMARY KEY AUTOINCREMENT, "
                "TYPE       VARCHAR  NOT NULL REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "DATE       DATE     NOT NULL, VALUE      DOUBLE   NOT NULL, AVERAGE    DOUBLE, NOTE       TEXT, "
                "CREATEDBY  VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "CREATEDON  DATETIME, "
                "MODIFIEDBY VARCHAR  REFERENCES USERS (USERNAME) ON DELETE RESTRICT ON UPDATE CASCADE, "
                "MODIFIEDON DATETIME);")}},
        {34, {
            sql("ALTER TABLE CONSUMPTIONS ADD COLUMN CONSUMED DOUBLE;"),
            sql("ALTER TABLE CONSUMPTIONS ADD COLUMN UNITPRICE DOUBLE;"),
            sql("ALTER TABLE CONSUMPTIONS ADD COLUMN COST DOUBLE;"),
            sql("ALTER TABLE CONSUMPTIONS ADD COLUMN EQUIPMENT VARCHAR REFERENCES LIST (VALUE) ON DELETE RESTRICT ON UPDATE CASCADE;"),
            sql("ALTER TABLE CONSUMPTIONS ADD COLUMN REMINDER DATE;")}},
        {35, {
            // The depreciation models and their list values, then what a new file has beyond
            // the steps: the four income columns, the unique natural keys and the indexes.
            work(addMissingIncomeColumns),
            work([](Connection& c) { runSchemaScript(c, QStringLiteral("indexes.sql")); }),
            work([](Connection& c) { runSchemaScript(c, QStringLiteral("seed-upgrade.sql")); }),
            // Passwords of older files were kept in a reversible form.
            work(hashReversiblePasswords)}},
    };
    return table;
}

} // namespace

QString DbVersion::message() const
{
    switch (state) {
    case State::Ok:
        return {};
    case State::Missing:
        return tr_("dbfile_noversion");
    case State::Empty:
        return tr_("dbfile_emptyversion");
    case State::NotANumber:
        return tr_("dbfile_versionnotnumber")
            .arg(text);
    case State::TooNew:
        return tr_("dbfile_versiontoonew")
            .arg(number)
            .arg(SchemaUpgrade::currentVersion);
    case State::TooOld:
        return tr_("dbfile_versiontooold")
            .arg(number);
    }
    return {};
}

DbVersion readDbVersion(const Connection& connection)
{
    DbVersion version;
    if (!tableExists(connection, QStringLiteral("SETTINGS")))
        return version;
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'DBVERSION' ORDER BY rowid LIMIT 1"));
    if (!q.next())
        return version;
    const QVariant value = q.value(0);
    version.text = value.isNull() ? QString() : value.toString();
    const QString text = version.text.trimmed();
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (text.isEmpty())
        version.state = DbVersion::State::Empty;
    else if (!wholeNumber.match(text).hasMatch())
        version.state = DbVersion::State::NotANumber;
    else {
        version.number = text.toInt();
        version.state = version.number > SchemaUpgrade::currentVersion ? DbVersion::State::TooNew
            : version.number < 1                                        ? DbVersion::State::TooOld
                                                                        : DbVersion::State::Ok;
    }
    return version;
}

bool SchemaUpgrade::needsRepair(const Connection& connection)
{
    return lacksCurrentShape(connection) || hasDuplicates(connection, uniqueKeys())
        || hasReversiblePasswords(connection);
}

UpgradeResult SchemaUpgrade::run(Connection& connection, const StatementHook& beforeStatement)
{
    if (connection.inTransaction())
        throw databaseError(QStringLiteral("The schema upgrade cannot run inside another transaction"));
    const DbVersion start = readDbVersion(connection);
    if (!start.isOk())
        throw databaseError(start.message());

    UpgradeResult result;
    result.fromVersion = result.toVersion = start.number;
    const auto nothingToDo = [&] {
        result.message = tr_("upgrade_current").arg(currentVersion);
        return result;
    };
    // A file of the current version that an earlier release wrote gets what the last step
    // ensures, once, in a transaction of its own.
    bool repairPending = start.number == currentVersion;
    if (repairPending && !needsRepair(connection))
        return nothingToDo();

    const std::vector<UniqueKey> keys = uniqueKeys();
    int version = start.number;
    while (version < currentVersion || repairPending) {
        const bool repairing = version == currentVersion;
        static const Step repairStep{currentVersion, {}};
        const Step& step = repairing ? repairStep : steps().at(static_cast<size_t>(version - 1));
        Q_ASSERT(step.from == version);
        // What a failure leaves behind, in words for the message. Another installation holding
        // the file and a full disk keep their class: the caller waits, or tells the disk.
        const auto failed = [&](const QString& reason, const QString& errorClass) {
            QString text;
            if (repairing) {
                text = tr_("upgrade_repairfailed")
                           .arg(QString::number(version), sentence(reason));
            } else {
                const QString outcome = version == start.number
                    ? tr_("upgrade_nothingchanged")
                    : tr_("upgrade_goeson");
                text = tr_("upgrade_failed")
                           .arg(QString::number(version), QString::number(version + 1), sentence(reason), outcome);
            }
            if (!result.backupPath.isEmpty())
                text += (result.backupExact ? tr_("upgrade_backupkept") : tr_("upgrade_backupkeptrecords"))
                            .arg(result.backupPath);
            const bool kept = errorClass == ErrorClass::DatabaseBusy || errorClass == ErrorClass::DiskFull;
            return AppError(kept ? errorClass : QString(ErrorClass::DatabaseError), text);
        };

        // Renaming duplicates writes to tables whose references cannot be checked before
        // the unique keys exist.
        const bool renaming = version == start.number && (repairing || hasDuplicates(connection, keys));
        std::optional<ForeignKeysOff> foreignKeysOff;
        if (!step.rebuiltTables.isEmpty() || renaming || repairing)
            foreignKeysOff.emplace(connection);
        if (result.backupPath.isEmpty())
            checkpointForCopy(connection);
        std::optional<Transaction> transaction;
        try {
            transaction.emplace(connection);
        } catch (const AppError& e) {
            if (isLocked(connection))
                throw failed(tr_("upgrade_locked")
                                 .arg(connection.scalar(QStringLiteral("pragma busy_timeout")).toInt()),
                             ErrorClass::DatabaseBusy);
            throw failed(e.message(), e.className());
        }
        QStringList renames;
        QStringList closedAccounts;
        try {
            // Another installation may have moved the file on meanwhile.
            const DbVersion now = readDbVersion(connection);
            if (!now.isOk())
                throw databaseError(now.message());
            if (now.number != version) {
                version = now.number;
                continue;
            }
            if (repairing && !needsRepair(connection))
                return nothingToDo();
            if (result.backupPath.isEmpty())
                result.backupPath = backUp(connection, version, result.backupExact);
            // The steps that reach this version hash the stored passwords and close the
            // accounts whose value no password could open.
            if (repairing || version == currentVersion - 1)
                closedAccounts = accountsWithUnreadablePasswords(connection);
            if (repairing)
                bringToCurrentShape(connection, keys, renames);
            else if (renaming)
                resolveDuplicates(connection, keys, renames);
            if (!step.rebuiltTables.isEmpty())
                ensureNaturalKeys(connection, keys);
            const int count = repairing ? 0 : static_cast<int>(step.actions.size());
            for (int i = 0; i < count; ++i) {
                if (beforeStatement)
                    beforeStatement(version, i);
                const Action& action = step.actions[static_cast<size_t>(i)];
                if (action.work)
                    action.work(connection);
                else
                    connection.exec(action.sql);
            }
            checkReferences(connection, step.rebuiltTables);
            if (beforeStatement)
                beforeStatement(version, count);
            if (!repairing) {
                connection.exec(QStringLiteral("UPDATE SETTINGS SET VALUE = ? WHERE PARAMETER = 'DBVERSION'"),
                                {QString::number(version + 1)});
                if (connection.changes() < 1)
                    throw databaseError(QStringLiteral("the DBVERSION setting could not be written"));
            }
            transaction->commit();
        } catch (const AppError& e) {
            transaction.reset();
            throw failed(e.className() == ErrorClass::DiskFull ? tr_("upgrade_diskfull") : e.message(), e.className());
        } catch (const std::exception& e) {
            transaction.reset();
            throw failed(QString::fromUtf8(e.what()), ErrorClass::Exception);
        }
        result.renames << renames;
        result.closedAccounts << closedAccounts;
        if (repairing)
            repairPending = false;
        else
            ++version;
    }

    result.toVersion = version;
    result.message = result.fromVersion == result.toVersion
        ? tr_("upgrade_repaired")
              .arg(result.toVersion)
        : tr_("upgrade_done")
              .arg(result.fromVersion)
              .arg(result.toVersion);
    if (!result.renames.isEmpty())
        result.message += tr_("upgrade_renames").arg(result.renames.join(QStringLiteral(". ")) + QLatin1Char('.'));
    if (!result.closedAccounts.isEmpty()) {
        QStringList names;
        for (const QString& name : result.closedAccounts)
            names << QStringLiteral("\"%1\"").arg(name);
        result.message += tr_("upgrade_closedaccounts").arg(names.join(QStringLiteral(", ")));
    }
    if (!result.backupPath.isEmpty())
        result.message += (result.backupExact ? tr_("upgrade_backup") : tr_("upgrade_backuprecords")).arg(result.backupPath);
    return result;
}
