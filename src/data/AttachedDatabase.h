#pragma once
// A database file that a statement attaches: by ATTACH, or as the target of VACUUM INTO, which
// SQLite attaches while the statement runs. Its name is read as SQLite reads it: a path
// (relative to the working folder, where SQLite opens it too), or a URI ("file:..."), which the
// program's SQLite takes on every connection. An empty name (SQLite's own temporary database)
// and a database in memory give no file.
#include <QString>

struct AttachedDatabase {
    // The file's absolute path; empty when the name gives no file, or when the statement did not
    // name it as a text (ATTACH of an expression).
    QString path;
    // Whether the name was known as SQLite compiled the statement.
    bool named = false;
    // Whether something was there under the path when the statement asked to attach it.
    bool existed = false;

    // Looked at when SQLite asks whether the statement may attach `name` (before it opens it).
    static AttachedDatabase asked(const char* name);
    // Whether the statement made the file: nothing was there when it was attached, a file is now.
    bool made() const;
};
