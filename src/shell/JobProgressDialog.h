#pragma once
// The progress of one job while it runs: a small window with the job's caption, a bar, the
// text of its last report and a Cancel button. It appears when the job has run for a moment
// (a job that ends at once shows nothing), follows the job's reports, and closes itself when
// the job ends (Cancel, Escape and closing the window ask the job to stop; once the job writes
// what it did, JobContext::beginWriting, the window says so and Cancel is off). A failure is
// logged under the job's procedure name, on the window's thread, as a guarded handler logs one;
// a refusal (WriteRefusal) is told as a guarded handler tells it.
#include "data/Job.h"
#include "data/JobHandle.h"
#include "data/ReadOnlyStatement.h"

#include <QDialog>
#include <QPointer>

class JobRunner;
class QLabel;
class QProgressBar;
class QPushButton;

class JobProgressDialog : public QDialog {
    Q_OBJECT
public:
    // How long a job runs before the window shows.
    static constexpr int showAfterMs = 400;

    // Follows the job and deletes itself when the job has ended.
    JobProgressDialog(JobHandle& job, const QString& caption, QWidget* parent = nullptr);

    // Cancel, Escape and the window's close button: ask the job to stop; until it has, the
    // window says that it is stopping and Cancel is off. While the job writes, they do nothing.
    void reject() override;

    // Returns once the job has ended, the window painting meanwhile: input waits until the
    // progress window shows (a quick job ends before), which then takes it modally, so that
    // nothing else starts on the window while the job runs.
    static void waitModally(JobHandle& job, JobProgressDialog* progress);

    // Starts the job and waits for it modally (as waitModally) behind its progress window
    // under the caption; returns how it ended. Its failure is logged under its procedure name.
    static JobHandle::State runModally(JobRunner& jobs, Job job, const QString& caption, QWidget* parent);

    // Starts the job and waits for it modally (as waitModally) behind its progress window,
    // which shows the caption as the job's text; returns what the work returned. What the work
    // threw is thrown again here, on the window's thread (the caller's handler reports it), not
    // logged; a job the user cancelled throws JobCancelled (one that had completed before
    // Cancel took hold counts as done: a job that writes looks at Cancel before it commits).
    // `cancelledLate`, when given, says whether Cancel was asked of a job that was done all the
    // same (it had begun writing, or ended before Cancel reached it), which its caller tells.
    static QVariant runWaiting(JobRunner& jobs, Job job, const QString& caption, QWidget* parent,
                               bool* cancelledLate = nullptr);

    // The runner of the reads that may take long (a statement a user typed or keeps): each
    // read runs as a job on a read-only connection of its own and is waited for modally, its
    // progress window saying that the query's rows are read (as runWaiting).
    static ReadOnlyStatement::Runner readRunner(JobRunner& jobs, QWidget* parent);

private:
    void showProgress(qint64 done, qint64 total, const QString& text);
    void showWriting(const QString& text);
    void jobEnded();

    QPointer<JobHandle> m_job;
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_logsFailure = true; // false: the job's waiter reports it
    bool m_stopping = false;   // Cancel was asked
    bool m_writing = false;    // the job writes what it did: Cancel is off
};
