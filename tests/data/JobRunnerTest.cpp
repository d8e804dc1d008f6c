// Jobs off the window's thread: each on its own connection, its progress, result and error
// handed back to the window's thread, its commits heard by the commit notice, Cancel leaving
// nothing half-written (also inside a long statement), and one job that writes at a time.
#include "data/AppError.h"
#include "data/DataModule.h"
#include "data/JobContext.h"
#include "data/JobRunner.h"
#include "data/Odometer.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// The vehicle every job writes readings for; SetUp adds it before any job starts.
const QString jobCar = QStringLiteral("CAR1");

// Works on the job's thread until the flag is set or the job is cancelled (at most 10 s),
// giving the processor to the other threads between its looks.
void holdUntil(const std::atomic<bool>& flag, JobContext& context)
{
    // The 10 s deadline bounds the loop even if neither the flag nor a cancel ever comes.
    const QDeadlineTimer deadline(10000);
    while (!flag.load() && !deadline.hasExpired()) {
        // This is the only point in the loop where a cancel request takes effect; between checks
        // the thread only yields.
        context.throwIfCancelled();
        QThread::yieldCurrentThread();
    }
}

// One odometer reading of CAR1 on the job's connection, in the job's transaction.
void addReading(JobContext& context, double odometer)
{
    // readings() counts rows whose source is 'Job', so only rows written by jobs are seen; the
    // user and timestamp are fixed and play no part in the checks.
    Odometer::addReading(context.connection(), jobCar, odometer, QStringLiteral("Job"),
                         {QStringLiteral("admin"), QDateTime(QDate(2024, 5, 1), QTime(8, 0))});
}

// What the window's thread saw of one job, in order.
struct Seen {
    // One (done, total) pair per progress signal, in arrival order.
    std::vector<std::pair<qint64, qint64>> progress;
    std::vector<QString> events; // "committed ODOREADING", "finished", "failed", "cancelled", "ended"
    // One entry per progress signal and per event, true when it arrived on the application's main
    // thread.
    std::vector<bool> onWindowThread;
    QVariant result;
    // Stays Waiting until the ended signal reports the final state.
    JobHandle::State end = JobHandle::State::Waiting;
    // Filled from the job's error() when failed arrives, so the test can rethrow it.
    std::exception_ptr error;
    // Polled through QTest::qWaitFor to tell when the job is over.
    bool ended = false;
};

class JobRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module opens the temporary database, and the vehicle is added on its main connection
        // before any job runs.
        m_dm.open(m_db.path());
        Builders::addVehicle(m_dm.connection(), {.idName = jobCar});
        // Connected without a receiver, so it runs on the thread that emits.
        QObject::connect(&m_dm, &DataModule::committed, [this](const CommitNotice& notice) {
            // Table names are sorted so a notice naming several tables always gives the same
            // string.
            const QSet<QString> tables = notice.tables();
            QStringList names(tables.begin(), tables.end());
            names.sort();
            // Every notice is kept here, whichever job caused it.
            m_committed.push_back(names.join(QLatin1Char(',')));
            // Only the job most recently passed to follow gets the notice among its events, where
            // its order against finished and ended can be checked.
            if (m_seen)
                note(*m_seen, QStringLiteral("committed ") + names.join(QLatin1Char(',')));
        });
    }

    int readings()
    {
        // Counts through the main connection, which sees only committed rows.
        return m_dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM ODOREADING WHERE SOURCE = 'Job'")).toInt();
    }

    static void note(Seen& seen, const QString& event)
    {
        seen.events.push_back(event);
        // Compares with the thread of the application object, the thread the test runs on.
        seen.onWindowThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    }

    // Follows a job's signals into `seen`.
    void follow(JobHandle* job, Seen& seen)
    {
        // Later commit notices go into this job's events.
        m_seen = &seen;
        // m_context lives on the test's thread, so Qt runs each lambda there even when the signal
        // is emitted on the job's thread. seen is captured by reference and must outlive the job's
        // signals.
        QObject::connect(job, &JobHandle::progressed, &m_context, [&seen](qint64 done, qint64 total, const QString&) {
            seen.progress.emplace_back(done, total);
            seen.onWindowThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
        });
        QObject::connect(job, &JobHandle::finished, &m_context, [&seen](const QVariant& result) {
            seen.result = result;
            note(seen, QStringLiteral("finished"));
        });
        // The job pointer is captured so the error is read when failed arrives.
        QObject::connect(job, &JobHandle::failed, &m_context, [&seen, job] {
            seen.error = job->error();
            note(seen, QStringLiteral("failed"));
        });
        QObject::connect(job, &JobHandle::cancelled, &m_context, [&seen] { note(seen, QStringLiteral("cancelled")); });
        QObject::connect(job, &JobHandle::ended, &m_context, [&seen](JobHandle::State state) {
            seen.end = state;
            seen.ended = true;
            note(seen, QStringLiteral("ended"));
        });
    }

    // Declared before m_dm, so the database file exists before the module opens it and is removed
    // only after the module is destroyed.
    TempDatabase m_db;
    DataModule m_dm;
    // Receiver of the follow connections; destroying it with the fixture cuts them.
    QObject m_context;
    std::vector<QString> m_committed;
    Seen* m_seen = nullptr;
};

// A write job runs on a thread of its own and reports progress. Its commit notice, result and end
// reach the test's thread in that order.
TEST_F(JobRunnerTest, AJobReportsProgressAndItsCommitIsHeardOnTheWindowThread)
{
    JobRunner runner(m_dm);
    const QThread* windowThread = QThread::currentThread();
    std::atomic<const QThread*> jobThread{nullptr};
    // start returns at once with a handle; the body runs elsewhere and writes 50 readings in one
    // transaction.
    JobHandle* job = runner.start({QStringLiteral("AddReadings"), Job::Access::Writes, [&](JobContext& c) {
                                       jobThread = QThread::currentThread();
                                       Transaction tx(c.connection());
                                       for (int i = 1; i <= 50; ++i) {
                                           addReading(c, 1000 + i);
                                           c.progress(i, 50, QStringLiteral("Reading %1").arg(i));
                                       }
                                       tx.commit();
                                       return QVariant(50);
                                   }});
    Seen seen;
    follow(job, seen);
    // Right after start, before any event is processed, the job is already Running and the runner
    // busy.
    EXPECT_EQ(job->state(), JobHandle::State::Running);
    EXPECT_TRUE(runner.isBusy());
    // qWaitFor processes events while it waits, which is how the queued signals get delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.ended; }, 10000));

    EXPECT_NE(jobThread.load(), nullptr);
    EXPECT_NE(jobThread.load(), windowThread);
    EXPECT_EQ(seen.end, JobHandle::State::Finished);
    EXPECT_EQ(seen.result.toInt(), 50);
    ASSERT_FALSE(seen.progress.empty());
    // Pairs compare by done first, so sorted order means progress never went backwards.
    EXPECT_TRUE(std::is_sorted(seen.progress.begin(), seen.progress.end()));
    EXPECT_EQ(seen.progress.back(), (std::pair<qint64, qint64>{50, 50}));
    // The commit is announced before the job's end, both on the window's thread.
    EXPECT_EQ(seen.events, (std::vector<QString>{"committed ODOREADING", "finished", "ended"}));
    for (bool onWindow : seen.onWindowThread)
        EXPECT_TRUE(onWindow);
    // All 50 rows are visible on the main connection once committed.
    EXPECT_EQ(readings(), 50);
    EXPECT_FALSE(runner.isBusy());
}

// A job cancelled mid-transaction leaves no rows and sends no commit notice, whether it is stopped
// at its own cancellation check or while one SQL statement is still running.
TEST_F(JobRunnerTest, CancelLeavesNothingHalfWritten)
{
    // Stopped at the job's own check, and inside a statement that would run for minutes.
    const struct {
        const char* name;
        bool longStatement;
    } cases[] = {{"at a check", false}, {"inside a statement", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_committed.clear();
        JobRunner runner(m_dm);
        std::atomic<bool> committed{false};
        // Copied so the job lambda holds the case's value rather than a reference into the loop.
        const bool longStatement = c.longStatement;
        JobHandle* job = runner.start({QStringLiteral("AddReadings"), Job::Access::Writes, [&, longStatement](JobContext& ctx) {
                                           Transaction tx(ctx.connection());
                                           for (int i = 1; i <= 5; ++i) {
                                               addReading(ctx, 2000 + i);
                                               ctx.progress(i, 10);
                                           }
                                           if (longStatement) {
                                               // A recursive count to two billion keeps one
                                               // statement busy long enough that the cancel must
                                               // interrupt it from outside.
                                               ctx.connection().scalar(QStringLiteral(
                                                   "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                                                   "LIMIT 2000000000) SELECT COUNT(*) FROM n"));
                                           } else {
                                               // Never set, so only the cancel or the 10 s deadline
                                               // can end the wait.
                                               const std::atomic<bool> never{false};
                                               holdUntil(never, ctx);
                                           }
                                           tx.commit();
                                           committed = true;
                                           return QVariant();
                                       }});
        QPointer<JobHandle> handle(job);
        Seen seen;
        follow(job, seen);
        // Progress 5 of 10 comes after the fifth insert, so all five rows are pending in the open
        // transaction when the cancel is sent.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.progress.empty() && seen.progress.back().first == 5; }, 10000));
        EXPECT_EQ(readings(), 0); // the main connection sees nothing uncommitted
        job->cancel();
        // The request is recorded at once, before the job has noticed it.
        EXPECT_TRUE(job->cancelRequested());
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.ended; }, 10000));

        EXPECT_EQ(seen.end, JobHandle::State::Cancelled);
        // No commit notice comes before cancelled and ended.
        EXPECT_EQ(seen.events, (std::vector<QString>{"cancelled", "ended"}));
        // The code after tx.commit() never ran.
        EXPECT_FALSE(committed.load());
        EXPECT_EQ(readings(), 0);
        // The file is free again: the main connection writes at once.
        Transaction tx(m_dm.connection());
        tx.commit();
        // The runner lets the ended handle go.
        EXPECT_TRUE(QTest::qWaitFor([&] { return handle.isNull(); }, 2000));
        // m_committed was cleared at the start of this case, so any commit notice from the job
        // would show here.
        EXPECT_TRUE(m_committed.empty());
    }
}

// An SQL error inside the job's transaction ends the job as Failed on the test's thread with its
// error kept as an AppError, and the two readings inserted before it are not kept.
TEST_F(JobRunnerTest, AFailureReachesTheWindowThreadAndRollsBack)
{
    JobRunner runner(m_dm);
    JobHandle* job = runner.start({QStringLiteral("ImportReadings"), Job::Access::Writes, [&](JobContext& c) {
                                       Transaction tx(c.connection());
                                       addReading(c, 3001);
                                       addReading(c, 3002);
                                       // Fails before tx.commit(), so the transaction is still
                                       // uncommitted when the body exits.
                                       c.connection().exec(QStringLiteral("INSERT INTO NOSUCHTABLE VALUES (1)"));
                                       tx.commit();
                                       return QVariant();
                                   }});
    Seen seen;
    follow(job, seen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.ended; }, 10000));

    EXPECT_EQ(seen.end, JobHandle::State::Failed);
    EXPECT_EQ(seen.events, (std::vector<QString>{"failed", "ended"}));
    for (bool onWindow : seen.onWindowThread)
        EXPECT_TRUE(onWindow);
    ASSERT_TRUE(seen.error);
    try {
        // The stored exception is rethrown here so its type and text can be inspected.
        std::rethrow_exception(seen.error);
    } catch (const AppError& e) {
        EXPECT_EQ(e.className(), QStringLiteral("EDatabaseError"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("NOSUCHTABLE"))) << e.message().toStdString();
    } catch (...) {
        ADD_FAILURE() << "not an AppError";
    }
    EXPECT_EQ(readings(), 0);
    // No commit notice, since nothing was committed.
    EXPECT_TRUE(m_committed.empty());
}

// A job started with Access::Reads can query the database, but its insert fails, ending the job as
// Failed with no row written.
TEST_F(JobRunnerTest, AJobThatReadsCannotWrite)
{
    JobRunner runner(m_dm);
    std::atomic<int> seenVehicles{-1};
    JobHandle* job = runner.start({QStringLiteral("ReadReminders"), Job::Access::Reads, [&](JobContext& c) {
                                       seenVehicles = c.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE WHERE IDNAME = ?"), {jobCar}).toInt();
                                       addReading(c, 4001);
                                       return QVariant();
                                   }});
    Seen seen;
    follow(job, seen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.ended; }, 10000));
    EXPECT_EQ(seenVehicles.load(), 1);
    EXPECT_EQ(seen.end, JobHandle::State::Failed);
    EXPECT_EQ(readings(), 0);
}

// Writers run one at a time in the order they were started, and a reader runs beside a running
// writer. A writer cancelled while waiting ends at once without running.
TEST_F(JobRunnerTest, OneJobThatWritesAtATime)
{
    JobRunner runner(m_dm);
    std::atomic<bool> releaseFirst{false};
    // A shared counter stamps each start and end with a rising number, so the order of events
    // across jobs can be compared.
    std::atomic<int> order{0};
    std::atomic<int> firstStarted{0}, firstDone{0}, secondStarted{0}, readerDone{0}, cancelledRan{0};

    // Builds a writer job. started gets its start stamp; done, when not null, gets its end stamp;
    // hold, when not null, keeps the job inside its open transaction until the flag is set.
    const auto writer = [&](std::atomic<int>& started, std::atomic<int>* done, const std::atomic<bool>* hold) {
        return Job{QStringLiteral("Writer"), Job::Access::Writes, [&, done, hold](JobContext& c) {
                       started = ++order;
                       Transaction tx(c.connection());
                       addReading(c, 5000 + order.load());
                       c.progress(1, 2);
                       if (hold)
                           holdUntil(*hold, c);
                       tx.commit();
                       if (done)
                           *done = ++order;
                       return QVariant();
                   }};
    };
    Seen first, second, reader, dropped;
    // The first writer holds its transaction open until releaseFirst is set.
    follow(runner.start(writer(firstStarted, &firstDone, &releaseFirst)), first);
    JobHandle* secondJob = runner.start(writer(secondStarted, nullptr, nullptr));
    follow(secondJob, second);
    JobHandle* droppedJob = runner.start(writer(cancelledRan, nullptr, nullptr));
    follow(droppedJob, dropped);
    JobHandle* readerJob = runner.start({QStringLiteral("Reader"), Job::Access::Reads, [&](JobContext& c) {
                                             c.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM ODOREADING"));
                                             readerDone = ++order;
                                             return QVariant();
                                         }});
    follow(readerJob, reader);

    // With the first writer running, the next writers are Waiting straight after start.
    EXPECT_EQ(secondJob->state(), JobHandle::State::Waiting);
    EXPECT_EQ(droppedJob->state(), JobHandle::State::Waiting);
    // A reader runs beside the writer; the second writer waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.ended && !first.progress.empty(); }, 10000));
    EXPECT_EQ(reader.end, JobHandle::State::Finished);
    EXPECT_GT(firstStarted.load(), 0);
    // The second writer has not begun while the first is still held.
    EXPECT_EQ(secondStarted.load(), 0);
    EXPECT_EQ(secondJob->state(), JobHandle::State::Waiting);

    // A waiting writer cancelled ends at once and never runs.
    droppedJob->cancel();
    // Cancelling a waiting job delivers ended during the call itself, with no event processing in
    // between.
    EXPECT_TRUE(dropped.ended);
    EXPECT_EQ(dropped.end, JobHandle::State::Cancelled);

    releaseFirst = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.ended && second.ended; }, 10000));
    EXPECT_EQ(first.end, JobHandle::State::Finished);
    EXPECT_EQ(second.end, JobHandle::State::Finished);
    // The second writer's start stamp comes after the first writer's end stamp.
    EXPECT_GT(secondStarted.load(), firstDone.load());
    // The cancelled waiting job never ran its body.
    EXPECT_EQ(cancelledRan.load(), 0);
    // One reading from each of the two writers that ran.
    EXPECT_EQ(readings(), 2);
    EXPECT_FALSE(runner.isBusy());
}

// cancelAll stops a job still inside its transaction, and nothing that job wrote is committed.
TEST_F(JobRunnerTest, StoppingTheRunnerCancelsItsJobs)
{
    std::atomic<bool> committed{false};
    Seen seen;
    {
        // The runner lives in this scope so it is destroyed before the final checks.
        JobRunner runner(m_dm);
        const std::atomic<bool> never{false};
        JobHandle* job = runner.start({QStringLiteral("Writer"), Job::Access::Writes, [&](JobContext& c) {
                                           Transaction tx(c.connection());
                                           addReading(c, 6001);
                                           c.progress(1, 1);
                                           holdUntil(never, c);
                                           tx.commit();
                                           committed = true;
                                           return QVariant();
                                       }});
        follow(job, seen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.progress.empty(); }, 10000));
        runner.cancelAll();
        EXPECT_TRUE(seen.ended); // delivered by cancelAll itself
        EXPECT_EQ(seen.end, JobHandle::State::Cancelled);
        // After cancelAll the runner reports it is not busy.
        EXPECT_FALSE(runner.isBusy());
    }
    EXPECT_FALSE(committed.load());
    EXPECT_EQ(readings(), 0);
}

// A DataModule that was never opened gives start no connection, so start throws AppError and the
// runner stays idle.
TEST_F(JobRunnerTest, NoJobWithoutAConnection)
{
    DataModule closed;
    JobRunner runner(closed);
    EXPECT_THROW(runner.start({QStringLiteral("Writer"), Job::Access::Writes, [](JobContext&) { return QVariant(); }}),
                 AppError);
    EXPECT_FALSE(runner.isBusy());
}

} // namespace
