#pragma once
// The one worker facility of the program: runs jobs that take seconds off the window's
// thread, each on a thread of its own with its own connection to the database file, and
// hands their progress, result or error back to the window's thread through a JobHandle.
//
// - The connection is opened on the job's thread with the pragmas of every connection;
//   a job that only reads gets a read-only one. It closes when the job ends.
// - A job's commits are announced by the DataModule's commit notice on the window's thread,
//   as the main connection's are.
// - At most one job that writes runs at a time; the next one waits its turn, in the order
//   they were started. Jobs that read start at once.
// - Cancel stops a job at its next throwIfCancelled() or inside its running statement; what
//   it had not committed is rolled back.
//
// Lives on the window's thread and must not outlive the DataModule; destroying it cancels
// every job and waits for its thread.
#include "data/Job.h"
#include "data/JobHandle.h"

#include <QObject>

#include <deque>
#include <memory>
#include <vector>

class DataModule;
class QThread;

class JobRunner : public QObject {
    Q_OBJECT
public:
    explicit JobRunner(DataModule& dataModule, QObject* parent = nullptr);
    ~JobRunner() override;
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Starts the job, or queues it behind the job that writes now. Throws AppError when the
    // data module has no connection. Nothing of the handle is emitted before control is back
    // in the event loop, so a caller connects to it after this returns.
    JobHandle* start(Job job);

    // Whether any job runs or waits.
    bool isBusy() const { return !m_running.empty() || !m_waiting.empty(); }
    // Cancels every job and waits until each has stopped; their end is delivered as usual.
    void cancelAll();

private:
    friend class JobHandle;

    struct Running {
        JobHandle* handle;
        std::unique_ptr<QThread> thread;
    };
    struct Waiting {
        JobHandle* handle;
        Job job;
    };

    void launch(JobHandle* handle, Job job);
    // On the window's thread, once the job's thread has finished its work.
    void jobDone(JobHandle* handle, JobHandle::State state, const QVariant& result, std::exception_ptr error);
    void dropWaiting(JobHandle* handle);
    void startNextWriter();
    bool writerRunning() const;

    DataModule& m_dataModule;
    std::vector<Running> m_running;
    std::deque<Waiting> m_waiting; // jobs that write, in their order
};
