#pragma once
// The progress of one job while it runs: a small window with the job's caption, a bar, the
// text of its last report and a Cancel button. It appears when the job has run for a moment
// (a job that ends at once shows nothing), follows the job's reports, and closes itself when
// the job ends (Cancel, Escape and closing the window ask the job to stop). A failure is logged under the job's procedure name, on the window's thread,
// as a guarded handler logs one.
#include <QDialog>
#include <QPointer>

class JobHandle;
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

    // Cancel, Escape and the window's close button: ask the job to stop.
    void reject() override;

private:
    void showProgress(qint64 done, qint64 total, const QString& text);
    void jobEnded();

    QPointer<JobHandle> m_job;
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
};
