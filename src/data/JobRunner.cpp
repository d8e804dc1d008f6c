#include "data/JobRunner.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/JobContext.h"

#include <QCoreApplication>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>

namespace {

// How many virtual-machine steps of a statement pass between two looks at Cancel.
constexpr int stepsBetweenCancelChecks = 1000;

// SQLite's progress callback: a non-zero answer interrupts the running statement. Once the
// job writes what it did, Cancel no longer stops it.
int interruptWhenCancelled(void* handle)
{
    return static_cast<JobHandle*>(handle)->cancelTakesHold() ? 1 : 0;
}

} // namespace

JobRunner::JobRunner(DataModule& dataModule, QObject* parent) : QObject(parent), m_dataModule(dataModule)
{
}

JobRunner::~JobRunner()
{
    for (const Waiting& w : m_waiting)
        w.handle->m_cancel.store(true);
    m_waiting.clear();
    for (const Running& r : m_running)
        r.handle->m_cancel.store(true);
    for (const Running& r : m_running)
        r.thread->wait();
    // The handles, children of this object, go with it; what their threads posted to them
    // goes with them.
}

JobHandle* JobRunner::start(Job job)
{
    if (!job.work)
        throw AppError(ErrorClass::InvalidArgument, QStringLiteral("A job without work: %1").arg(job.procedure));
    // Asked here, on the window's thread: throws when there is no connection.
    (void)m_dataModule.connection();
    auto* handle = new JobHandle(job, *this);
    if (job.access == Job::Access::Writes && (writerRunning() || !m_waiting.empty()))
        m_waiting.push_back({handle, std::move(job)});
    else
        launch(handle, std::move(job));
    return handle;
}

void JobRunner::cancelAll()
{
    while (!m_waiting.empty())
        m_waiting.front().handle->cancel();
    for (const Running& r : m_running)
        r.handle->m_cancel.store(true);
    for (const Running& r : m_running)
        r.thread->wait();
    // Their ends are on their way to this object: deliver them now, not at the next turn.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool JobRunner::writerRunning() const
{
    return std::any_of(m_running.begin(), m_running.end(),
                       [](const Running& r) { return r.handle->access() == Job::Access::Writes; });
}

void JobRunner::launch(JobHandle* handle, Job job)
{
    // The job opens the window's file by its name: one that went from its name meanwhile (moved,
    // deleted, another file put there) or that can no longer be written is refused plainly.
    const QString path = m_dataModule.connection().path();
    const Connection::FileIdentity file = m_dataModule.connection().identity();
    const Connection::Access access =
        job.access == Job::Access::Writes ? Connection::Access::ReadWrite : Connection::Access::ReadOnly;
    DataModule* dataModule = &m_dataModule;
    handle->setRunning();
    std::unique_ptr<QThread> thread(QThread::create([this, handle, path, file, access, dataModule,
                                                     work = std::move(job.work)] {
        JobHandle::State state = JobHandle::State::Finished;
        QVariant result;
        std::exception_ptr error;
        try {
            Connection connection(path, access, file);
            dataModule->announceCommitsOf(connection);
            sqlite3_progress_handler(connection.handle(), stepsBetweenCancelChecks, interruptWhenCancelled, handle);
            JobContext context(*handle, connection);
            result = work(context);
        } catch (const JobCancelled&) {
            state = JobHandle::State::Cancelled;
        } catch (...) {
            // A statement interrupted by Cancel fails like any other; the user asked for it.
            state = handle->cancelRequested() ? JobHandle::State::Cancelled : JobHandle::State::Failed;
            if (state == JobHandle::State::Failed)
                error = std::current_exception();
        }
        // The connection is closed by now: whatever was not committed is rolled back.
        QMetaObject::invokeMethod(
            this, [this, handle, state, result, error] { jobDone(handle, state, result, error); },
            Qt::QueuedConnection);
    }));
    thread->setObjectName(handle->procedure());
    QThread* started = thread.get();
    m_running.push_back({handle, std::move(thread)});
    started->start();
}

void JobRunner::jobDone(JobHandle* handle, JobHandle::State state, const QVariant& result, std::exception_ptr error)
{
    const auto it = std::find_if(m_running.begin(), m_running.end(),
                                 [handle](const Running& r) { return r.handle == handle; });
    if (it != m_running.end()) {
        it->thread->wait(); // its work has returned; the thread ends right after
        m_running.erase(it);
    }
    startNextWriter();
    handle->end(state, result, error);
    handle->deleteLater();
}

void JobRunner::dropWaiting(JobHandle* handle)
{
    const auto it = std::find_if(m_waiting.begin(), m_waiting.end(),
                                 [handle](const Waiting& w) { return w.handle == handle; });
    if (it == m_waiting.end())
        return;
    m_waiting.erase(it);
    handle->end(JobHandle::State::Cancelled, QVariant(), nullptr);
    handle->deleteLater();
}

void JobRunner::startNextWriter()
{
    if (m_waiting.empty() || writerRunning())
        return;
    Waiting next = std::move(m_waiting.front());
    m_waiting.pop_front();
    launch(next.handle, std::move(next.job));
}
