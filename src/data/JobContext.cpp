/*
 * Passes a job's progress, Cancel checks and start of writing through to its JobHandle, and
 * commits its transaction behind a gate that asks beginWriting first.
 */
#include "data/JobContext.h"
#include "data/Connection.h"
#include "data/Job.h"
#include "data/JobHandle.h"

void JobContext::progress(qint64 done, qint64 total, const QString& text)
{
    m_handle.report(done, total, text);
}

bool JobContext::isCancelled() const
{
    return m_handle.cancelRequested();
}

void JobContext::throwIfCancelled() const
{
    if (isCancelled())
        throw JobCancelled{};
}

bool JobContext::beginWriting(const QString& text) const
{
    return m_handle.beginWriting(text);
}

void JobContext::commit(Transaction& transaction, const QString& writing) const
{
    throwIfCancelled();
    // The gate runs as the commit begins, so a Cancel asked before then writes nothing; the guard
    // below clears the gate even when commit throws.
    m_connection.setCommitGate([this, writing] { return beginWriting(writing); });
    struct OpenGate {
        Connection& connection;
        ~OpenGate() { connection.setCommitGate({}); }
    } const openAgain{m_connection};
    try {
        transaction.commit();
    } catch (...) {
        // A commit refused by the gate, or one failing once Cancel was asked, ends the job as
        // cancelled rather than failed.
        if (isCancelled())
            throw JobCancelled{};
        throw;
    }
}
