#pragma once
// Which database files the connections of this process hold open, known by the file itself
// (its device and inode): a name that leads to the same file through a link is the same file.
//
// On this system closing any descriptor of a file ends every lock the process holds on it, so
// while a connection has the file open nothing else in the process may open it, not even to
// read a few bytes: SQLite keeps its own descriptors in order, but another reader would take
// away the locks by which the other installations see that this one still works on the file.
// A reader of files the user names asks here first; looking the file up opens nothing.
//
// Each file is kept with the name it was opened by, so that a connection opened later by that
// name, after the file went from it, can say what became of the file.
#include "data/Connection.h"

#include <QString>

class OpenDatabaseFile {
public:
    // Notes the file, opened by the name `path`, as open while the object lives (nothing for a
    // file the system gives no numbers for).
    OpenDatabaseFile(const QString& path, const Connection::FileIdentity& file);
    ~OpenDatabaseFile();
    OpenDatabaseFile(const OpenDatabaseFile&) = delete;
    OpenDatabaseFile& operator=(const OpenDatabaseFile&) = delete;

    // True when `path` names a file that a connection of this process holds open.
    static bool inUse(const QString& path);
    // The file that a connection of this process holds open, opened by the name `path`
    // (whatever is under that name now); none when no connection holds one by that name.
    static Connection::FileIdentity openedAs(const QString& path);

private:
    QString m_path; // absolute
    Connection::FileIdentity m_file;
};
