/*
 * Runs the given SQL script on a new file in its own temporary folder, and keeps the file's path
 * only when the script succeeded.
 */
#include "support/ScriptDatabase.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

ScriptDatabase::ScriptDatabase(const char* script)
{
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "no temporary folder for the database";
        return;
    }
    const QString path = m_dir.filePath(QStringLiteral("test.db3"));
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
    const bool ran = opened && sqlite3_exec(db, script, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ran)
        ADD_FAILURE() << "the script of the test database failed: " << sqlite3_errmsg(db);
    sqlite3_close(db);
    // Set only on success, so path() stays empty after any failure.
    if (ran)
        m_path = path;
}
