#include "data/JobContext.h"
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
