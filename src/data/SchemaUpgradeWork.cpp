#include "data/SchemaUpgradeWork.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/PasswordHash.h"
#include "data/SqlIdentifier.h"
#include "data/TextEncoder.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

#include <sqlite3.h>

#include <utility>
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

namespace SchemaUpgradeWork {

QStringList columnNames(const Connection& c, const QString& table, const QString& schema)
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
            shared << SqlIdentifier::quoted(column);
    if (shared.isEmpty())
        return;
    c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM temp.%3;")
               .arg(SqlIdentifier::quoted(table), shared.join(QStringLiteral(", ")), SqlIdentifier::quoted(asideTable)));
}

QStringList missingIncomeColumns(const Connection& c)
{
    // The Income page edits these four; the steps never added them, a new file has them.
    static const char* const incomeColumns[] = {"TAX", "DISCOUNT", "OTHER", "FREIGHT"};
    const QStringList have = columnNames(c, QStringLiteral("INCOME"));
    QStringList missing;
    for (const char* name : incomeColumns) {
        if (!have.contains(QLatin1String(name)))
            missing << QLatin1String(name);
    }
    return missing;
}

void addMissingIncomeColumns(Connection& c)
{
    for (const QString& name : missingIncomeColumns(c))
        c.exec(QStringLiteral("ALTER TABLE INCOME ADD COLUMN %1 DOUBLE;").arg(name));
}

namespace {

// True when the stored value is one that the older reversible form can give: the encoding of
// some password. Any other value ("!!!", a blank) was never a password anybody could type.
bool isReversiblePassword(const QString& stored)
{
    return !stored.isEmpty() && EncodeText(DecodeText(stored)) == stored;
}

} // namespace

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

} // namespace SchemaUpgradeWork
