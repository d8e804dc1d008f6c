#include "shell/JobProgressDialog.h"
#include "data/AppError.h"
#include "data/JobContext.h"
#include "data/JobHandle.h"
#include "data/JobRunner.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The bar counts in thousandths, so any count of rows or bytes fits its int range.
constexpr int barSteps = 1000;

} // namespace

JobProgressDialog::JobProgressDialog(JobHandle& job, const QString& caption, QWidget* parent)
    : QDialog(parent), m_job(&job)
{
    setObjectName(QStringLiteral("JobProgressDialog"));
    setWindowTitle(caption);
    setMinimumWidth(360);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lbJobProgress"));
    m_text->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbJobProgress"));
    m_bar->setRange(0, 0); // busy until the first report with a total
    m_cancel = new QPushButton(tr_("rec_cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancelJob"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_text);
    column->addWidget(m_bar);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &JobProgressDialog::reject);
    connect(&job, &JobHandle::progressed, this, &JobProgressDialog::showProgress);
    connect(&job, &JobHandle::ended, this, &JobProgressDialog::jobEnded);
    connect(&job, &JobHandle::writing, this, &JobProgressDialog::showWriting);
    // A child of the window, so that it goes when the window goes.
    auto* showTimer = new QTimer(this);
    showTimer->setObjectName(QStringLiteral("showTimer"));
    showTimer->setSingleShot(true);
    connect(showTimer, &QTimer::timeout, this, [this] {
        if (m_job && !m_job->hasEnded())
            show();
    });
    showTimer->start(showAfterMs);
}

void JobProgressDialog::reject()
{
    // Escape and the window's close button ask what Cancel asks; the window stays until the
    // job has stopped, saying so: a statement stops only when SQLite has finished the call it
    // is in, which may take seconds. Once the job writes what it did, nothing stops it.
    if (m_writing)
        return;
    if (m_job)
        m_job->cancel();
    m_stopping = true;
    m_cancel->setEnabled(false);
    m_bar->setRange(0, 0);
    m_text->setText(tr_("job_stopping"));
}

void JobProgressDialog::showProgress(qint64 done, qint64 total, const QString& text)
{
    // What the job reports until it has stopped, or while it writes, is no longer its progress.
    if (m_stopping || m_writing)
        return;
    if (total > 0) {
        m_bar->setRange(0, barSteps);
        m_bar->setValue(int(std::clamp<qint64>(done, 0, total) * barSteps / total));
    } else {
        m_bar->setRange(0, 0);
    }
    m_text->setText(text);
}

void JobProgressDialog::showWriting(const QString& text)
{
    m_writing = true;
    m_cancel->setEnabled(false);
    m_bar->setRange(0, 0);
    m_text->setText(text);
}

void JobProgressDialog::jobEnded()
{
    if (m_job && m_job->state() == JobHandle::State::Failed && m_logsFailure) {
        const std::exception_ptr error = m_job->error();
        const QString procedure = m_job->procedure();
        hide();
        deleteLater();
        // A refusal (a file the system will not read) is told as a handler's refusal is, with
        // its own caption; anything else is a failure of the program.
        try {
            std::rethrow_exception(error);
        } catch (const WriteRefusal& refusal) {
            tellRefusal(refusal);
            return;
        } catch (...) {
        }
        LogException(error, procedure);
        return;
    }
    hide();
    deleteLater();
}

void JobProgressDialog::waitModally(JobHandle& job, JobProgressDialog* progress)
{
    const QPointer<JobHandle> running(&job);
    const QPointer<JobProgressDialog> window(progress);
    if (running->hasEnded())
        return;
    if (window) {
        const bool shown = window->isVisible();
        window->hide();
        window->setWindowModality(Qt::ApplicationModal);
        if (shown)
            window->show();
    }
    QEventLoop loop;
    connect(running, &JobHandle::ended, &loop, &QEventLoop::quit);
    // A quick job ends before its progress window would show: until then input waits, as it
    // would for a window that is busy; afterwards the modal progress window takes it.
    QTimer::singleShot(showAfterMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!running || running->hasEnded())
        return;
    if (window)
        window->show();
    // The progress window takes clicks: no busy cursor over its Cancel.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    loop.exec();
    QGuiApplication::restoreOverrideCursor();
}

JobHandle::State JobProgressDialog::runModally(JobRunner& jobs, Job job, const QString& caption, QWidget* parent)
{
    JobHandle* handle = jobs.start(std::move(job));
    JobHandle::State state = JobHandle::State::Running;
    connect(handle, &JobHandle::ended, handle, [&state](JobHandle::State end) { state = end; });
    const QPointer<JobProgressDialog> progress = new JobProgressDialog(*handle, caption, parent);
    waitModally(*handle, progress);
    // Hidden since the job ended: gone now, not at a later turn of the event loop.
    delete progress.data();
    return state;
}

QVariant JobProgressDialog::runWaiting(JobRunner& jobs, Job job, const QString& caption, QWidget* parent,
                                       bool* cancelledLate)
{
    std::exception_ptr failure;
    job.work = [work = std::move(job.work), &failure, caption](JobContext& context) {
        context.progress(0, 0, caption);
        try {
            return work(context);
        } catch (...) {
            // Cancel interrupts the statement: the job ends as cancelled.
            if (context.isCancelled())
                throw;
            failure = std::current_exception();
        }
        return QVariant();
    };
    JobHandle* handle = jobs.start(std::move(job));
    JobHandle::State state = JobHandle::State::Running;
    QVariant result;
    bool late = false;
    connect(handle, &JobHandle::ended, handle, [&state, &failure, &result, &late, handle](JobHandle::State end) {
        state = end;
        result = handle->result();
        late = end == JobHandle::State::Finished && handle->cancelRequested();
        if (end == JobHandle::State::Failed)
            failure = handle->error(); // the connection could not be opened
    });
    auto* progress = new JobProgressDialog(*handle, caption, parent);
    progress->m_logsFailure = false;
    waitModally(*handle, progress);
    if (state == JobHandle::State::Cancelled)
        throw JobCancelled{};
    if (failure)
        std::rethrow_exception(failure);
    if (cancelledLate)
        *cancelledLate = late;
    return result;
}

ReadOnlyStatement::Runner JobProgressDialog::readRunner(JobRunner& jobs, QWidget* parent)
{
    const QPointer<QWidget> owner(parent);
    return [&jobs, owner](const std::function<void(const Connection&)>& read) {
        Job job;
        job.procedure = QStringLiteral("ReadRows");
        job.access = Job::Access::Reads;
        job.work = [&read](JobContext& context) {
            read(context.connection());
            // A read whose last step was long (one large value) may end after Cancel was
            // pressed: it shows no rows either.
            context.throwIfCancelled();
            return QVariant();
        };
        runWaiting(jobs, std::move(job), tr_("sql_reading"), owner);
    };
}
