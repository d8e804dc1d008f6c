#pragma once
// The pieces of work that the schema upgrade's steps (SchemaUpgradeSteps) and its repair of a
// current file (SchemaUpgrade) share: looking at a file's tables and columns, refilling a
// table created anew, the INCOME columns, the schema scripts compiled into the program, and
// the passwords older files kept in a reversible form.
#include <QByteArray>
#include <QString>
#include <QStringList>

class Connection;

namespace SchemaUpgradeWork {

// The columns of a table, upper case.
QStringList columnNames(const Connection& c, const QString& table, const QString& schema = QStringLiteral("main"));
bool tableExists(const Connection& c, const QString& table);

// Inserts the rows of a table set aside (in the temp schema) into the table of the same data
// created anew, column by column name; IDs are kept.
void copySharedColumns(Connection& c, const QString& asideTable, const QString& table);

// The four INCOME columns a new file has and the steps never added: those the file lacks,
// and adding them.
QStringList missingIncomeColumns(const Connection& c);
void addMissingIncomeColumns(Connection& c);

// Replaces each password of the reversible form by its hash, and closes each account whose
// stored value is no password of that form.
void hashReversiblePasswords(Connection& c);
// The accounts hashReversiblePasswords closes.
QStringList accountsWithUnreadablePasswords(const Connection& c);
// True while any stored password is no hash.
bool hasReversiblePasswords(const Connection& c);

// A schema script of the program by its name ("indexes.sql"); throws when it is missing.
QByteArray schemaScript(const QString& name);
// A statement without its SQL comments, trimmed.
QString withoutComments(const QString& statement);
// The statements of a script, split where SQLite itself sees a statement end.
QStringList splitStatements(const QByteArray& script);
// Runs every statement of a schema script.
void runSchemaScript(Connection& c, const QString& name);

} // namespace SchemaUpgradeWork
