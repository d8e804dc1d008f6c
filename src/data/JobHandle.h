#pragma once
// The window's side of one job that the JobRunner runs: its state, its last progress report,
// its result or error, and Cancel. It lives on the window's thread and tells what happens
// through its signals, each emitted there: progressed while the job runs, then exactly one
// of finished, failed and cancelled, then ended. The runner owns it and deletes it soon after
// ended; keep it in a QPointer beyond that.
#include "data/Job.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <exception>

class JobRunner;

class JobHandle : public QObject {
    Q_OBJECT
public:
    enum class State { Waiting, Running, Finished, Failed, Cancelled };

    const QString& procedure() const { return m_procedure; }
    Job::Access access() const { return m_access; }
    State state() const { return m_state; }
    bool hasEnded() const { return m_state != State::Waiting && m_state != State::Running; }

    // What the work returned (Finished), and what it threw (Failed).
    const QVariant& result() const { return m_result; }
    std::exception_ptr error() const { return m_error; }

    // Asks the job to stop. A job still waiting for its turn ends as cancelled at once; a
    // running one ends as cancelled when it stops (as finished if it had completed anyway, or
    // had begun writing what it did: JobContext::beginWriting).
    void cancel();
    bool cancelRequested() const { return m_cancel.load(); }
    // Whether Cancel stops the job now: asked, and the job has not begun writing.
    bool cancelTakesHold() const { return m_cancel.load() && !m_writing.load(); }

signals:
    void progressed(qint64 done, qint64 total, const QString& text);
    void finished(const QVariant& result);
    void failed(); // error() holds the exception
    void cancelled();
    void ended(JobHandle::State state);
    // The job has begun writing what it did, which Cancel no longer stops; the text says so.
    void writing(const QString& text);

private:
    friend class JobRunner;
    friend class JobContext;

    JobHandle(const Job& job, JobRunner& runner);

    // On the job's thread: keeps the report and asks the window's thread to take it, unless
    // it has been asked already.
    void report(qint64 done, qint64 total, const QString& text);
    // On the window's thread.
    void takeReport();
    // On the job's thread (JobContext::beginWriting): false when Cancel was asked already.
    bool beginWriting(const QString& text);
    void setRunning() { m_state = State::Running; }
    void end(State state, const QVariant& result, std::exception_ptr error);

    JobRunner& m_runner;
    const QString m_procedure;
    const Job::Access m_access;
    State m_state = State::Waiting;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_writing{false};

    QMutex m_reportMutex; // guards the four fields below, written by the job's thread
    qint64 m_reportDone = 0;
    qint64 m_reportTotal = 0;
    QString m_reportText;
    bool m_reportPosted = false; // a takeReport() is on its way to the window's thread

    QVariant m_result;
    std::exception_ptr m_error;
};
