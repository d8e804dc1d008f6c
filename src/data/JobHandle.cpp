/*
 * Keeps one job's state on the window's thread and carries what the job's thread reports there
 * through queued calls. Progress reports are merged under a mutex, so at most one takeReport is
 * queued at a time. Cancel and the start of writing meet through two atomic flags. end records the
 * outcome and emits the matching signal, then ended.
 */
#include "data/JobHandle.h"
#include "data/JobRunner.h"

#include <QMutexLocker>

JobHandle::JobHandle(const Job& job, JobRunner& runner)
    : QObject(&runner), m_runner(runner), m_procedure(job.procedure), m_access(job.access)
{
}

void JobHandle::cancel()
{
    if (hasEnded())
        return;
    m_cancel.store(true);
    // A job still queued is removed by the runner, which ends it as cancelled at once.
    if (m_state == State::Waiting)
        m_runner.dropWaiting(this);
}

bool JobHandle::beginWriting(const QString& text)
{
    // Either Cancel was asked before this point, and the job does not write, or it is asked
    // after it and finds the job writing: each side looks at the other's flag after setting its
    // own.
    m_writing.store(true);
    if (m_cancel.load()) {
        m_writing.store(false);
        return false;
    }
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            // Checked on arrival, so a job that ended meanwhile emits nothing more.
            if (m_state == State::Running)
                emit writing(text);
        },
        Qt::QueuedConnection);
    return true;
}

void JobHandle::report(qint64 done, qint64 total, const QString& text)
{
    bool post = false;
    {
        const QMutexLocker lock(&m_reportMutex);
        m_reportDone = done;
        m_reportTotal = total;
        m_reportText = text;
        // Only the first report since the last take posts a call, and later ones overwrite the
        // fields: three reports before the window's thread runs give one progressed, carrying the
        // third.
        post = !m_reportPosted;
        m_reportPosted = true;
    }
    if (post)
        QMetaObject::invokeMethod(this, [this] { takeReport(); }, Qt::QueuedConnection);
}

void JobHandle::takeReport()
{
    qint64 done = 0;
    qint64 total = 0;
    QString text;
    {
        const QMutexLocker lock(&m_reportMutex);
        m_reportPosted = false;
        done = m_reportDone;
        total = m_reportTotal;
        text = m_reportText;
    }
    if (m_state == State::Running)
        emit progressed(done, total, text);
}

void JobHandle::end(State state, const QVariant& result, std::exception_ptr error)
{
    m_state = state;
    m_result = result;
    m_error = error;
    switch (state) {
    case State::Finished: emit finished(m_result); break;
    case State::Failed: emit failed(); break;
    case State::Cancelled: emit cancelled(); break;
    case State::Waiting:
    case State::Running: break;
    }
    emit ended(state);
}
