#pragma once
// The Backup button's steps on the window's thread, around the copy that runs as a job
// (DatabaseBackup): the target chosen and checked, the copy started and followed, and its end.
//
// - A target that is the open database is refused before anything starts; an existing file
//   is overwritten only after the user's Yes.
// - While it runs, runningChanged(true) lets the window stop its data-version timer and show
//   its progress bar; progressed follows every copy step.
// - LastBackup becomes today only after a copy that passed its quick check; then the program
//   starts again (restartNeeded). A copy that fails leaves the program going on with its
//   database as it was, no restart: a target the system refuses (a folder the user may not
//   write to) is told in plain words with the file and the reason, any other failure is logged
//   and shown ("TBackupThread.Execute"). A cancelled copy (the program closing) ends quietly.
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>

class DataModule;
class JobHandle;
class JobRunner;

class BackupRun : public QObject {
    Q_OBJECT
public:
    BackupRun(DataModule& dataModule, JobRunner& jobs, QString startFolder, QObject* parent = nullptr);

    // btnBackupClick: asks for the target and starts the copy.
    void start();
    bool isRunning() const;

signals:
    void runningChanged(bool running);
    // After a copy step: the pages still to copy, the source's page count and the share still
    // to copy in whole percent.
    void progressed(qint64 remaining, qint64 pageCount, int remainingPercent);
    // The copy has been made: the program starts again.
    void restartNeeded();

private:
    void ended(int state);
    void failed(std::exception_ptr error);

    DataModule& m_dataModule;
    JobRunner& m_jobs;
    QString m_startFolder;
    QPointer<JobHandle> m_job;
};
