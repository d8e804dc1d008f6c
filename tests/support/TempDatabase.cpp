/*
 * Copies a database file into a temporary folder that the object owns and throws an AppError when
 * the folder or the copy fails. userTables lists a connection's own tables by reading
 * sqlite_master.
 */
#include "support/TempDatabase.h"
#include "data/AppError.h"
#include "data/Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

TempDatabase::TempDatabase() : TempDatabase(QStringLiteral(TROVADEX_DEFAULT_DB)) {}

TempDatabase::TempDatabase(const QString& source)
{
    const QString inOut = QStringLiteral("EInOutError");
    if (!m_dir.isValid())
        throw AppError(inOut, QStringLiteral("No temporary folder: %1").arg(m_dir.errorString()));
    m_path = m_dir.filePath(QFileInfo(source).fileName());
    if (!QFile::copy(source, m_path))
        throw AppError(inOut, QStringLiteral("Cannot copy %1 to %2").arg(source, m_path));
    // A copy of a read-only source would be read-only too.
    QFile::setPermissions(m_path, QFile::permissions(m_path) | QFile::WriteOwner | QFile::ReadOwner);
}

QStringList userTables(const Connection& connection)
{
    QStringList tables;
    // The LIKE pattern escapes the underscore, which would otherwise match any single character,
    // so only names that start with "sqlite_" are left out.
    QSqlQuery q = connection.exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    while (q.next())
        tables << q.value(0).toString();
    return tables;
}
