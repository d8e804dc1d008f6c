// The progress window of a job: it shows after a moment, follows the reports, its Cancel
// stops the job with nothing written, and a failure is logged under the job's procedure name
// on the window's thread.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/Job.h"
#include "data/JobContext.h"
#include "data/JobRunner.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "support/LoggedInDatabase.h"
#include "support/ProgressCancel.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QSemaphore>
#include <QTimer>

#include <atomic>
#include <functional>
#include <new>

#include <sqlite3.h>

namespace {

int settingsRows(Connection& c, const QString& parameter)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM SETTINGS WHERE PARAMETER = ?"), {parameter}).toInt();
}

class JobProgressDialogTest : public LoggedInDatabase {
protected:
    // The window of the job, shown at once, once it shows the job's first report, "Working".
    struct Shown {
        QPointer<JobProgressDialog> dialog;
        QLabel* text = nullptr;
        QPushButton* cancel = nullptr;
    };
    static Shown showWorking(JobHandle& job)
    {
        Shown shown{new JobProgressDialog(job, QStringLiteral("Run"))};
        shown.dialog->findChild<QTimer*>(QStringLiteral("showTimer"))->start(0);
        shown.text = shown.dialog->findChild<QLabel*>(QStringLiteral("lbJobProgress"));
        shown.cancel = shown.dialog->findChild<QPushButton*>(QStringLiteral("btnCancelJob"));
        EXPECT_TRUE(shown.text && shown.cancel);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return shown.dialog->isVisible() && shown.text->text() == QStringLiteral("Working"); }, 10000));
        return shown;
    }
};

TEST_F(JobProgressDialogTest, CancelStopsTheJobWithNothingWritten)
{
    // The job works until the test has pressed Cancel, then looks whether it is to stop.
    QSemaphore cancelPressed;
    JobRunner runner(dm);
    JobHandle* job = runner.start({QStringLiteral("CopyRows"), Job::Access::Writes, [&cancelPressed](JobContext& c) {
                                       Transaction tx(c.connection());
                                       c.connection().exec(QStringLiteral("INSERT INTO SETTINGS (PARAMETER, \"VALUE\") "
                                                                          "VALUES ('JobTest', '1')"));
                                       c.progress(3, 4, QStringLiteral("Copying"));
                                       cancelPressed.tryAcquire(1, 10000);
                                       c.throwIfCancelled();
                                       tx.commit();
                                       return QVariant();
                                   }});
    QPointer<JobProgressDialog> dialog = new JobProgressDialog(*job, QStringLiteral("Copy"));
    // The job runs on: its moment has passed when the window's timer fires.
    auto* showTimer = dialog->findChild<QTimer*>(QStringLiteral("showTimer"));
    ASSERT_NE(showTimer, nullptr);
    EXPECT_TRUE(showTimer->isActive());
    EXPECT_EQ(showTimer->interval(), JobProgressDialog::showAfterMs);
    EXPECT_FALSE(dialog->isVisible());
    showTimer->start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->isVisible(); }, 10000));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Copy"));
    auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("pbJobProgress"));
    auto* text = dialog->findChild<QLabel*>(QStringLiteral("lbJobProgress"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("btnCancelJob"));
    ASSERT_TRUE(bar && text && cancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 10000));
    EXPECT_EQ(bar->value() * 4, bar->maximum() * 3);
    EXPECT_EQ(text->text(), QStringLiteral("Copying"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));

    QPointer<JobHandle> handle(job);
    JobHandle::State end = JobHandle::State::Running;
    QObject::connect(job, &JobHandle::ended, dialog, [&end](JobHandle::State s) { end = s; });
    QTest::mouseClick(cancel, Qt::LeftButton);
    cancelPressed.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000));
    EXPECT_EQ(end, JobHandle::State::Cancelled);
    EXPECT_EQ(settingsRows(conn(), QStringLiteral("JobTest")), 0);
    EXPECT_TRUE(dialogs.shown().empty());
}

// A job that stops only when its current step is done (SQLite inside one long call): from Cancel
// on, the window says that it is stopping, its Cancel is off, and what the job still reports
// does not take that back; the window goes when the job has stopped.
TEST_F(JobProgressDialogTest, UntilTheJobHasStoppedTheWindowSaysItIsStopping)
{
    QSemaphore cancelPressed;
    QSemaphore seen;
    JobRunner runner(dm);
    JobHandle* job = runner.start({QStringLiteral("LongCall"), Job::Access::Reads, [&](JobContext& c) {
                                       c.progress(1, 4, QStringLiteral("Working"));
                                       cancelPressed.tryAcquire(1, 10000);
                                       c.progress(2, 4, QStringLiteral("Still working"));
                                       seen.tryAcquire(1, 10000);
                                       c.throwIfCancelled();
                                       return QVariant();
                                   }});
    int reports = 0;
    QObject::connect(job, &JobHandle::progressed, job, [&reports] { ++reports; });
    const auto [dialog, text, cancel] = showWorking(*job);
    ASSERT_TRUE(text && cancel && text->text() == QStringLiteral("Working"));

    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(text->text(), QStringLiteral("Stopping..."));
    EXPECT_FALSE(cancel->isEnabled());
    cancelPressed.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports == 2; }, 10000));
    EXPECT_EQ(text->text(), QStringLiteral("Stopping..."));
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(dialog->isVisible());

    seen.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000));
    EXPECT_TRUE(dialogs.shown().empty());
}

// Once a job writes what it did (its commit, which nothing interrupts), the window says so, its
// Cancel is off and Escape or closing the window does nothing; what the job still reports does
// not take that back. A Cancel asked before that point keeps the job from writing.
TEST_F(JobProgressDialogTest, WhileTheJobWritesCancelIsOff)
{
    for (const bool cancelFirst : {false, true}) {
        SCOPED_TRACE(cancelFirst ? "cancelled before" : "not cancelled");
        QSemaphore go;
        QSemaphore seen;
        std::atomic<bool> writes{false};
        JobRunner runner(dm);
        JobHandle* job = runner.start({QStringLiteral("Commit"), Job::Access::Reads, [&](JobContext& c) {
                                           c.progress(1, 4, QStringLiteral("Working"));
                                           go.tryAcquire(1, 10000);
                                           writes = c.beginWriting(QStringLiteral("Writing"));
                                           c.progress(3, 4, QStringLiteral("Still working"));
                                           seen.tryAcquire(1, 10000);
                                           return QVariant();
                                       }});
        QPointer<JobHandle> handle(job);
        int reports = 0;
        QObject::connect(job, &JobHandle::progressed, job, [&reports] { ++reports; });
        const auto [dialog, text, cancel] = showWorking(*job);
        ASSERT_TRUE(text && cancel && text->text() == QStringLiteral("Working"));
        if (cancelFirst)
            QTest::mouseClick(cancel, Qt::LeftButton);
        go.release();
        if (cancelFirst) {
            seen.release();
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000));
            EXPECT_FALSE(writes);
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return text->text() == QStringLiteral("Writing"); }, 10000));
        EXPECT_TRUE(writes);
        EXPECT_FALSE(cancel->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports == 2; }, 10000));
        EXPECT_EQ(text->text(), QStringLiteral("Writing"));
        EXPECT_FALSE(cancel->isEnabled());
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_TRUE(handle);
        EXPECT_FALSE(handle->cancelRequested());
        seen.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000));
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(JobProgressDialogTest, AQuickJobShowsNoWindow)
{
    JobRunner runner(dm);
    JobHandle* job = runner.start({QStringLiteral("Quick"), Job::Access::Reads, [](JobContext&) { return QVariant(1); }});
    QPointer<JobProgressDialog> dialog = new JobProgressDialog(*job, QStringLiteral("Quick"));
    QPointer<QTimer> showTimer = dialog->findChild<QTimer*>(QStringLiteral("showTimer"));
    ASSERT_FALSE(showTimer.isNull());
    bool everShown = false;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        everShown = everShown || (dialog && dialog->isVisible());
        return dialog.isNull();
    }));
    EXPECT_FALSE(everShown);
    EXPECT_TRUE(showTimer.isNull()); // its timer went with it
}

TEST_F(JobProgressDialogTest, AFailureIsLoggedUnderTheJobsName)
{
    dialogs.expect(Kind::Error, QStringLiteral("Called by:TBackupThread.Execute"));
    JobRunner runner(dm);
    JobHandle* job = runner.start({QStringLiteral("TBackupThread.Execute"), Job::Access::Writes, [](JobContext& c) {
                                       Transaction tx(c.connection());
                                       c.connection().exec(QStringLiteral("INSERT INTO SETTINGS (PARAMETER, \"VALUE\") "
                                                                          "VALUES ('JobTest', '1')"));
                                       c.connection().exec(QStringLiteral("INSERT INTO NOSUCHTABLE VALUES (1)"));
                                       tx.commit();
                                       return QVariant();
                                   }});
    QPointer<JobProgressDialog> dialog = new JobProgressDialog(*job, QStringLiteral("Backup"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("NOSUCHTABLE")));
    QFile log(ErrorLog::fileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    const QStringList logged = lines.split(QLatin1Char('\n')).filter(QStringLiteral("TBackupThread.Execute"));
    EXPECT_EQ(logged.filter(QStringLiteral("NOSUCHTABLE")).size(), 1) << lines.toStdString();
    EXPECT_EQ(settingsRows(conn(), QStringLiteral("JobTest")), 0);
}

// A job that runs out of memory (the standard library's, or SQLite's) has no fault of the
// program's to report: the failure is logged under the job's name and told as memory that ran
// out, never with the error dialog; what the job wrote is rolled back.
TEST_F(JobProgressDialogTest, AJobThatRunsOutOfMemoryIsToldSoAndLogged)
{
    const struct {
        const char* name;
        std::function<void(Connection&)> fail;
    } cases[] = {
        {"StandardLibrary", [](Connection&) { throw std::bad_alloc(); }},
        {"Sqlite", [](Connection& c) { throw sqliteError(SQLITE_NOMEM, QStringLiteral("out of memory"), c.path()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
        dialogs.expect(Kind::Error, QStringLiteral("This computer ran out of memory while the program was working"));
        JobRunner runner(dm);
        JobHandle* job = runner.start({QStringLiteral("btnRunExecSQLClick"), Job::Access::Writes, [&c](JobContext& context) {
                                           Transaction tx(context.connection());
                                           context.connection().exec(QStringLiteral("INSERT INTO SETTINGS (PARAMETER, \"VALUE\") "
                                                                                    "VALUES ('JobTest', '1')"));
                                           c.fail(context.connection());
                                           tx.commit();
                                           return QVariant();
                                       }});
        QPointer<JobProgressDialog> dialog = new JobProgressDialog(*job, QStringLiteral("SQL"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000));
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(ErrorLog::ErrClass, ErrorClass::OutOfMemory);
        EXPECT_EQ(ErrorLog::ErrProc, QStringLiteral("btnRunExecSQLClick"));
        EXPECT_GT(QFileInfo(ErrorLog::fileName()).size(), logSize);
        EXPECT_EQ(settingsRows(conn(), QStringLiteral("JobTest")), 0);
    }
    for (const auto& shown : dialogs.shown())
        EXPECT_FALSE(shown.text.contains(QStringLiteral("OOoopppsss"))) << shown.text.toStdString();
}

// A read whose last step outlasts the user's Cancel (SQLite looks at Cancel between the steps of
// its program, and one step may take long) ends as cancelled all the same: no rows are shown.
TEST_F(JobProgressDialogTest, AReadThatEndsAfterCancelShowsNoRows)
{
    JobRunner runner(dm);
    ProgressCancel cancel;
    std::atomic<bool> read = false;
    const auto readUntilCancelled = [&read](const Connection& c) {
        // Counts until Cancel interrupts the count, then ends as a read whose step ran past
        // Cancel would: with its rows.
        try {
            c.scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n"));
        } catch (const AppError&) {
        }
        read = true;
    };
    EXPECT_THROW(JobProgressDialog::readRunner(runner, nullptr)(readUntilCancelled), JobCancelled);
    EXPECT_EQ(cancel.pressed(), 1);
    EXPECT_TRUE(read);
    EXPECT_TRUE(dialogs.shown().empty());
}

} // namespace
