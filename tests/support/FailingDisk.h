#pragma once
// A disk that fails on demand, for the tests of how its failures are told: while an object
// lives, SQLite opens every new file through a file system of the test's own that passes each
// call on to the real one, except the calls it is told to fail on the files whose names begin
// with a given path (a database and its journal files, a backup's copy). Connections opened
// before it keep the real file system: open them again after it is made.
//
//   FailingDisk disk;
//   dm.open(db.path());
//   disk.fail(db.path(), FailingDisk::Failure::Write); // from now on, every write fails
#include <QString>

class FailingDisk {
public:
    enum class Failure {
        None,
        Read,   // SQLite's "disk I/O error" reading the file (a bad sector, a share gone)
        Write,  // the same writing it
        Sync,   // the system could not make the file's writes lasting
        Full,   // a write found the disk full
        Memory, // the file system found no memory (SQLite's "out of memory")
    };

    FailingDisk();
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // From now on the calls of the kind fail on every file whose name begins with `path`.
    void fail(const QString& path, Failure failure);
    // Every call passes again.
    void heal() { fail(QString(), Failure::None); }
    // How many calls failed since the object was made.
    int failures() const;
};
