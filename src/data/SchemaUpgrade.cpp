#include "data/SchemaUpgrade.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/ListColumns.h"
#include "data/SchemaUpgradeBackup.h"
#include "data/SchemaUpgradeSteps.h"
#include "data/SchemaUpgradeWork.h"
#include "data/SqlIdentifier.h"
#include "strings/Catalogue.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

using SqlIdentifier::quoted;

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
    const QByteArray indexes = SchemaUpgradeWork::schemaScript(QStringLiteral("indexes.sql"));
    for (const QString& statement : SchemaUpgradeWork::splitStatements(indexes)) {
        const QRegularExpressionMatch m = unique.match(SchemaUpgradeWork::withoutComments(statement));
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
    if (!SchemaUpgradeWork::tableExists(c, key.table))
        return false;
    const QStringList have = SchemaUpgradeWork::columnNames(c, key.table);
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
    return SchemaUpgradeWork::tableExists(c, table)
           && SchemaUpgradeWork::columnNames(c, table).contains(column.toUpper());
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
    const QByteArray indexes = SchemaUpgradeWork::schemaScript(QStringLiteral("indexes.sql"));
    for (const QString& statement : SchemaUpgradeWork::splitStatements(indexes)) {
        const QRegularExpressionMatch m = index.match(SchemaUpgradeWork::withoutComments(statement));
        if (!m.hasMatch() || !SchemaUpgradeWork::tableExists(c, unquoted(m.captured(2))))
            continue;
        if (!c.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"),
                      {unquoted(m.captured(1))})
                 .isValid())
            return true;
    }
    return !SchemaUpgradeWork::missingIncomeColumns(c).isEmpty();
}

// What the step that reaches the current version ensures beyond its own statements, for a
// file of that version written by an earlier release of the program: duplicates renamed, the unique keys and
// indexes, the INCOME columns, no password in the reversible form.
void bringToCurrentShape(Connection& c, const std::vector<UniqueKey>& keys, QStringList& renames)
{
    resolveDuplicates(c, keys, renames);
    SchemaUpgradeWork::addMissingIncomeColumns(c);
    SchemaUpgradeWork::runSchemaScript(c, QStringLiteral("indexes.sql"));
    SchemaUpgradeWork::hashReversiblePasswords(c);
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
    if (!SchemaUpgradeWork::tableExists(connection, QStringLiteral("SETTINGS")))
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
        || SchemaUpgradeWork::hasReversiblePasswords(connection);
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
        static const SchemaUpgradeSteps::Step repairStep{currentVersion, {}};
        const SchemaUpgradeSteps::Step& step =
            repairing ? repairStep : SchemaUpgradeSteps::all().at(static_cast<size_t>(version - 1));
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
            SchemaUpgradeBackup::checkpointForCopy(connection);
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
                result.backupPath = SchemaUpgradeBackup::backUp(connection, version, result.backupExact);
            // The steps that reach this version hash the stored passwords and close the
            // accounts whose value no password could open.
            if (repairing || version == currentVersion - 1)
                closedAccounts = SchemaUpgradeWork::accountsWithUnreadablePasswords(connection);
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
                const SchemaUpgradeSteps::Action& action = step.actions[static_cast<size_t>(i)];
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
