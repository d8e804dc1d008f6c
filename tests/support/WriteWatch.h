#pragma once
// What a connection wrote while the watch lives: the rows its statements changed (even those a
// rollback undid, sqlite3_total_changes) and whether it committed anything that the watch's
// own connection sees (its PRAGMA data_version moved). That connection stands for another
// installation: what it writes meanwhile (installation()) is not counted as a commit. A
// refusal found before anything is written leaves both as they were.
#include "data/Connection.h"

#include <QString>

class WriteWatch {
public:
    WriteWatch(Connection& watched, const QString& path);

    int rowsWritten() const;
    bool committed() const;
    Connection& installation() { return m_other; }

private:
    Connection& m_watched;
    Connection m_other;
    long long m_changes = 0;
    long long m_version = 0;
};
