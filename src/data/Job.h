#pragma once
// Work that takes seconds (mail, backup, compaction, import, online data), described for the
// JobRunner, which runs it on a thread of its own so that the window never freezes.
//
// The work gets a JobContext: its own connection to the database file, a way to report how
// far it is, and the user's Cancel. It returns its result, or throws: an error reaches the
// window's thread as the exception itself; JobContext::throwIfCancelled() ends it as
// cancelled. A job that writes keeps every write in a Transaction of its connection, so a
// cancelled or failed job leaves nothing half-written (a job that commits in batches leaves
// whole batches). Its commits reach the DataModule's commit notice on the window's thread.
#include <QString>
#include <QVariant>

#include <functional>

class JobContext;

struct Job {
    // A job that writes runs alone among the jobs that write (one writer at a time; the
    // next one waits its turn); a job that reads gets a read-only connection and starts at
    // once.
    enum class Access { Reads, Writes };

    // The name its failure is logged under ("TBackupThread.Execute").
    QString procedure;
    Access access = Access::Reads;
    // Runs on the job's thread. Touches no widget and no object of the window's thread: what
    // it needs of the configuration or the session it captures when the job is made.
    std::function<QVariant(JobContext&)> work;
};

// Thrown by JobContext::throwIfCancelled(): the job ends as cancelled, not as failed.
struct JobCancelled {};
