#pragma once
// A database file of its own in a temporary folder, made by running an SQL script on a new
// file: for the data tests that need a small schema of their own rather than the default
// database. A script that fails fails the running test, and path() is then empty.
#include <QString>
#include <QTemporaryDir>

class ScriptDatabase {
public:
    explicit ScriptDatabase(const char* script);
    ScriptDatabase(const ScriptDatabase&) = delete;
    ScriptDatabase& operator=(const ScriptDatabase&) = delete;

    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
