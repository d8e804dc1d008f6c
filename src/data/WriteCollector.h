#pragma once
// Collects what the statements on one SQLite handle write, through SQLite's own hooks, so that
// no code has to say which tables it wrote: every row inserted, updated or deleted in the main
// database (also by a cascade of a foreign key, and each row of an unconditioned DELETE, whose
// truncating shortcut SQLite leaves out while a pre-update hook is set) is noted with its table
// and the vehicle it names before and after the change. The rows of a transaction move to the
// committed notice when it commits and are dropped when it rolls back.
//
// Which column of a table names the vehicle is read from the schema when the collector starts:
// the column that refers to VEHICLE (IDNAME), and IDNAME in VEHICLE itself. Once a statement
// that creates, drops or alters a table has been compiled, or a table turns up with another
// shape, rows are noted with their vehicles unknown until the shapes have been read again,
// which happens the next time the committed notice is taken. A schema that another connection
// changed is seen then too, by its schema version: the rows were noted with the columns'
// places as they were before, so the notice's vehicles are all unknown, and the shapes are
// read again.
//
// A commit that fails after SQLite had asked the commit hook is rolled back by SQLite, which
// tells the rollback hook: what the commit hook had let through is taken back then.
#include "data/CommitNotice.h"
#include "data/KeptPragma.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

struct sqlite3;
class RunningTotals;

class WriteCollector {
public:
    // totals, when given, hear every row change, commit and rollback as well.
    explicit WriteCollector(sqlite3* db, RunningTotals* totals = nullptr);
    ~WriteCollector();
    WriteCollector(const WriteCollector&) = delete;
    WriteCollector& operator=(const WriteCollector&) = delete;

    // What the transactions committed since the last call wrote (empty when nothing).
    CommitNotice takeCommitted();
    // Forgets the rows of a statement that failed outside a transaction.
    void discardPending() { m_pending = CommitNotice(); }
    // Forgets everything of a transaction that ended without its commit (also one whose
    // COMMIT failed after SQLite had asked the commit hook).
    void discardAll();
    bool hasCommitted() const { return !m_committed.isEmpty() || m_committedUntaken; }
    // Puts the collector's authorizer back on the handle (after a caller compiled a statement
    // under a guard of its own).
    void installAuthorizer();
    // Asked by the commit hook at the start of each commit, before SQLite writes anything of
    // it: false turns the commit into a rollback. Empty: every commit goes ahead.
    void setCommitGate(std::function<bool()> gate) { m_commitGate = std::move(gate); }

private:
    struct Shape {
        int columns = 0;
        int vehicleColumn = -1; // -1: the rows name no vehicle
        bool renames = false;   // VEHICLE: a changed IDNAME is a rename
    };

    static void preUpdate(void* self, sqlite3* db, int op, const char* database, const char* table,
                          long long oldRow, long long newRow);
    static int authorizing(void* self, int action, const char*, const char*, const char*, const char*);
    static int committing(void* self);
    static void rollingBack(void* self);
    void note(int op, const char* table, long long oldRow, long long newRow);
    void readShapes();
    void dropCommitted();

    sqlite3* m_db;
    RunningTotals* m_totals;
    KeptPragma m_schemaVersion;
    QHash<QString, Shape> m_shapes; // by upper-case table name
    std::function<bool()> m_commitGate;
    std::optional<qint64> m_shapesSchema; // the schema version they were read at
    bool m_shapesStale = false;
    bool m_committedUntaken = false; // the commit hook ran since the last takeCommitted()
    CommitNotice m_pending;
    CommitNotice m_committed;
    // The table and vehicle of the row noted last, as SQLite named them and as kept: the rows
    // of one statement mostly share both.
    QByteArray m_lastTableName;
    QString m_lastTable;
    QByteArray m_lastVehicleBytes;
    QString m_lastVehicle;
};
