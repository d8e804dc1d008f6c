/*
 * Lets a test act on the window's thread at the start or end of a statement that a job runs. The
 * constructor makes itself the active moment and registers watchConnection, so each connection
 * opened afterwards off the application's thread traces into traced. traced acts once, for the
 * first matching statement, and blocks the job's thread while it does.
 */
#include "support/JobStatementMoment.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QThread>

#include <sqlite3.h>

namespace {

QMutex momentMutex;
JobStatementMoment* activeMoment = nullptr;

// SQLite's entry point of an automatic extension: run for each connection as it opens.
int watchConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Connections of the application's thread, such as the window's own, are not traced; with no
    // application, none is.
    if (app && QThread::currentThread() != app->thread())
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &JobStatementMoment::traced, nullptr);
    return SQLITE_OK;
}

} // namespace

JobStatementMoment::JobStatementMoment(When when, Test matches, std::function<void()> act)
    : m_when(when), m_matches(std::move(matches)), m_act(std::move(act))
{
    {
        const QMutexLocker lock(&momentMutex);
        activeMoment = this;
    }
    // SQLite runs automatic extensions only as a connection opens, so connections opened before
    // this are not watched.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watchConnection));
}

JobStatementMoment::~JobStatementMoment()
{
    // Connections already traced keep calling traced; with no active moment it returns at once.
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watchConnection));
    const QMutexLocker lock(&momentMutex);
    activeMoment = nullptr;
}

JobStatementMoment::Test JobStatementMoment::textIs(const QString& text)
{
    return [text](const QString& sql) { return sql == text; };
}

JobStatementMoment::Test JobStatementMoment::textHolds(const QString& text)
{
    return [text](const QString& sql) { return sql.contains(text); };
}

int JobStatementMoment::traced(unsigned type, void*, void* statement, void*)
{
    std::function<void()> act;
    {
        const QMutexLocker lock(&momentMutex);
        JobStatementMoment* moment = activeMoment;
        // Starts waits for the event SQLite sends as a statement begins, Ended for the profile
        // event it sends once the statement has run.
        const unsigned wanted = moment && moment->m_when == When::Starts ? SQLITE_TRACE_STMT : SQLITE_TRACE_PROFILE;
        if (!moment || type != wanted || moment->m_acted.load())
            return 0;
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        // Decoded with a byte-order mark at its start kept, as SQLite keeps it.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        if (!sql || !moment->m_matches(utf8(sql)))
            return 0;
        // Marked under the lock, so only one statement acts even with several job threads. The act
        // is copied out and the lock released before blocking, because the destructor takes the
        // same lock on the window's thread.
        moment->m_acted.store(true);
        act = moment->m_act;
    }
    // The job's thread waits here while the window's thread acts.
    QMetaObject::invokeMethod(QCoreApplication::instance(), act, Qt::BlockingQueuedConnection);
    return 0;
}
