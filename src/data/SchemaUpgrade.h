#pragma once
// Brings a database file of an older schema version to the current one, step by step, in
// place. Each step runs in one transaction together with the move of SETTINGS.DBVERSION, so
// a failed step leaves the file exactly at the version before it and the next start runs it
// again. Before the first step the file is copied beside itself.
#include <QString>
#include <QStringList>

#include <functional>

class Connection;

// The schema version a file states in its SETTINGS row DBVERSION, as read.
struct DbVersion {
    enum class State {
        Ok,         // a version from 1 to the current one
        Missing,    // no DBVERSION row (or no SETTINGS table)
        Empty,      // the row holds NULL or blanks
        NotANumber, // the row holds text that is no whole number
        TooNew,     // a version above the current one
        TooOld,     // a number below 1
    };
    State state = State::Missing;
    int number = 0;  // the stored number when the text is one
    QString text;    // the stored text as it stands
    bool isOk() const { return state == State::Ok; }
    // Why the file cannot be opened or upgraded; empty when the state is Ok.
    QString message() const;
};

DbVersion readDbVersion(const Connection& connection);

struct UpgradeResult {
    int fromVersion = 0;
    int toVersion = 0;
    QString backupPath; // the copy made before the first step; empty when nothing was done
    // The copy holds the file's own bytes; false when it holds its records only (another
    // installation kept committed pages in the file's write-ahead log).
    bool backupExact = true;
    QStringList renames; // each further row of a duplicate natural key, its new name and its records
    // Accounts whose stored password no password could open: they stay closed.
    QStringList closedAccounts;
    QString message;    // what was done, listing the renames and the closed accounts, naming the copy
};

class SchemaUpgrade {
public:
    static constexpr int currentVersion = 36;

    // Called before each statement of a step with the step's starting version and the
    // statement's index (from 0; the update of DBVERSION is the last). A test hook: throwing
    // from it fails the step there.
    using StatementHook = std::function<void(int fromVersion, int statementIndex)>;

    // Runs every step from the file's version up to the current one on the given connection,
    // which must not be inside a transaction. A file at the current version is left alone
    // unless it needs a repair (below); that runs in one transaction after the same copy.
    // Each further row of a natural key that several rows hold gets a free name ("Car (2)")
    // first; the first row keeps the name. Throws AppError(ErrorClass::DatabaseError) with a message
    // that says what happened and what state the file is in; nothing is changed when the
    // version is unusable, the keys cannot be created, or the file stays locked by another
    // connection beyond the busy time-out (then the class is ErrorClass::DatabaseBusy: the
    // caller may wait and run it again; ErrorClass::DiskFull when the disk has no room).
    static UpgradeResult run(Connection& connection, const StatementHook& beforeStatement = {});

    // True when a file of the current version lacks what the last step ensures (a unique
    // key, an index, an INCOME column), holds a natural key in several rows, or keeps a
    // password in the older reversible form. Only reads.
    static bool needsRepair(const Connection& connection);
};
