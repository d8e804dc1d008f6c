/*
 * Runs one backup at a time from the window's thread. start asks for the target and checks it,
 * then announces the run with a full remaining share. It hands DatabaseBackup's job to the
 * JobRunner and relays the job's progress as remaining pages and percent. ended maps the job's end
 * state to an outcome: failed reports the error, a cancel stays quiet, and a success records
 * LastBackup and emits restartNeeded. m_job is a QPointer, so it reads as null once the handle
 * object is deleted, and both isRunning and ended check for that.
 */
#include "settings/BackupRun.h"

#include "data/AppError.h"
#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DatabaseBackup.h"
#include "data/JobHandle.h"
#include "data/JobRunner.h"
#include "rules/BackupProgress.h"
#include "shell/Clock.h"
#include "shell/ConfigWrite.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QFileInfo>

BackupRun::BackupRun(DataModule& dataModule, JobRunner& jobs, QString startFolder, QObject* parent)
    : QObject(parent), m_dataModule(dataModule), m_jobs(jobs), m_startFolder(std::move(startFolder))
{
}

bool BackupRun::isRunning() const
{
    // False with no job yet, with a deleted handle (the QPointer is then null), or once the job
    // has ended.
    return m_job && !m_job->hasEnded();
}

void BackupRun::start()
{
    // A second Backup click while a copy runs does nothing.
    if (isRunning())
        return;
    Dialogs& dialogs = Dialogs::instance();
    dialogs.information(tr_("msg_7"), tr_("msg_248"));
    const QString target = dialogs.saveFile(tr_("msg_7"), m_startFolder, tr_("dbfile_filter"));
    // An empty path means the save dialog was cancelled.
    if (target.isEmpty())
        return;
    if (DatabaseBackup::sameFile(m_dataModule.connection().path(), target)) {
        dialogs.warning(tr_("msg_7"), tr_("adm_backupsame").arg(QDir::toNativeSeparators(target)));
        return;
    }
    // Any answer other than Yes keeps the existing file and stops before anything is announced.
    if (QFileInfo::exists(target) && dialogs.question(tr_("msg_7"), tr_("msg_17")) != Dialogs::Answer::Yes)
        return;

    // The run is announced before the job exists, so the catch below must take it back.
    emit runningChanged(true);
    // Nothing is copied yet: the whole database is still to copy.
    emit progressed(0, 0, 100);
    // The copy starts once the user has read what it means.
    dialogs.information(tr_("msg_7"), tr_("msg_130"));
    try {
        m_job = m_jobs.start(DatabaseBackup::job(target));
    } catch (...) {
        // Undoes runningChanged(true) when the job cannot be started, so listeners such as
        // BackupStatus hide again before the error travels on.
        emit runningChanged(false);
        throw;
    }
    connect(m_job, &JobHandle::progressed, this, [this](qint64 done, qint64 total) {
        // The job counts what is done; the signal carries what is left. For example, done 300 of
        // total 1000 emits 700, 1000 and the percent BackupProgress::of gives for 700 of 1000.
        const qint64 remaining = total - done;
        emit progressed(remaining, total, BackupProgress::of(remaining, total).remainingPercent);
    });
    // The state travels as an int to ended, which casts it back.
    connect(m_job, &JobHandle::ended, this, [this](JobHandle::State state) { ended(int(state)); });
}

void BackupRun::ended(int endState)
{
    const auto state = JobHandle::State(endState);
    // Emitted for every end state, before the outcome is handled.
    emit runningChanged(false);
    if (state == JobHandle::State::Failed) {
        // The program goes on with its database as it was: nothing to restart for.
        if (m_job)
            failed(m_job->error());
        return;
    }
    if (state == JobHandle::State::Cancelled)
        return;
    // The date and the message are inside guarded; restartNeeded is emitted once guarded returns.
    guarded(DatabaseBackup::procedureName, [&] {
        writeConfiguration(DatabaseBackup::procedureName,
                           [] { Config::instance().write(ConfigKeys::LastBackup, Clock::today()); });
        Dialogs::instance().information(tr_("msg_7"), tr_("msg_236"));
    });
    emit restartNeeded();
}

void BackupRun::failed(std::exception_ptr error)
{
    try {
        // Rethrowing is how the stored error is sorted by type: a WriteRefusal gets a plain
        // message with its text, and anything else is logged under the procedure name.
        std::rethrow_exception(error);
    } catch (const WriteRefusal& refusal) {
        // The target the user chose refused the copy: told, not logged.
        Dialogs::instance().error(tr_("msg_7"), tr_("adm_backupfailed").arg(refusal.text()));
    } catch (...) {
        LogException(std::current_exception(), QLatin1String(DatabaseBackup::procedureName));
    }
}
