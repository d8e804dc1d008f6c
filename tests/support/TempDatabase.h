#pragma once
// A private copy of a database file in a temporary folder that disappears with the object.
// By default the copy is of the default database the build produces, so a test can write to it
// freely.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class Connection;

// The tables of a database, SQLite's own left out, by name.
QStringList userTables(const Connection& connection);

class TempDatabase {
public:
    TempDatabase();
    // A copy of another database file (for example an older one under tests/fixtures).
    explicit TempDatabase(const QString& source);
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    // The path of the copy; the file keeps the source's file name.
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
