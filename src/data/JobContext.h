#pragma once
// What a running job sees on its thread: its own connection to the database file (opened
// there with the pragmas of every connection), its progress reports and the user's Cancel.
#include <QString>

class Connection;
class JobHandle;
class Transaction;

class JobContext {
public:
    JobContext(JobHandle& handle, Connection& connection) : m_handle(handle), m_connection(connection) {}
    JobContext(const JobContext&) = delete;
    JobContext& operator=(const JobContext&) = delete;

    // The job's connection; it closes when the job ends, rolling back what is not committed.
    Connection& connection() const { return m_connection; }

    // How far the job is: done of total (total 0: not known), with a line of text. Cheap to
    // call often: reports that the window's thread has not taken yet are merged into the
    // last one.
    void progress(qint64 done, qint64 total, const QString& text = QString());

    // Whether the user has asked the job to stop. A statement of the job's connection that is
    // running then fails by itself (SQLite's interruption), so a long statement stops too.
    bool isCancelled() const;
    // Throws JobCancelled once the user has asked the job to stop.
    void throwIfCancelled() const;
    // At the start of writing what the job did (the commit of its transaction), which takes a
    // moment and which SQLite does not interrupt: false when the user has asked the job to stop
    // already, and the job then writes nothing. Otherwise Cancel no longer stops the job, and its
    // progress window shows the text with Cancel off; a Cancel asked from now on (one that was on
    // its way) finds the job finished, and its caller tells the user that it was written.
    bool beginWriting(const QString& text) const;
    // Commits the job's transaction unless the user has asked the job to stop by the time the
    // commit begins (beginWriting, with the text): then nothing is written and JobCancelled is
    // thrown, as it is for a commit that fails once Cancel was asked.
    void commit(Transaction& transaction, const QString& writing) const;

private:
    JobHandle& m_handle;
    Connection& m_connection;
};
