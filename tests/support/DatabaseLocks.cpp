/*
 * Two checks for tests of database files that several processes share. held stats the file for its
 * inode and scans the system's lock list for a POSIX lock that this process holds on that inode.
 * runInAnotherProcess runs SQL against the file from a separate process: the sqlite3 shell if it
 * is on the PATH, otherwise python3's sqlite3 module. Neither keeps state between calls, and each
 * reports a missing file, an unreadable lock list or a process that will not run as a test failure
 * and returns false.
 */
#include "support/DatabaseLocks.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace DatabaseLocks {

bool held(const QString& path)
{
    struct stat status {};
    // /proc/locks names a file by its inode, so a file that cannot be stat'ed is a test failure
    // rather than a plain "not held".
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        ADD_FAILURE() << "no file " << path.toStdString();
        return false;
    }
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "the system's list of locks cannot be read";
        return false;
    }
    // "1: POSIX  ADVISORY  READ 11797 fe:00:10953025 1073741826 1073742335": the holder's
    // process and the file's device and inode.
    const QByteArray ownProcess = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray inode = QByteArray::number(quint64(status.st_ino));
    const QList<QByteArray> lines = list.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // simplified collapses the runs of spaces, so field 1 is the lock type, field 4 the
        // holder's process and field 5 "device:inode". In the example, "fe:00:10953025" splits to
        // inode 10953025. Only the inode is compared. Lines with fewer than eight fields, such as
        // the empty one after the last newline, are skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields.at(1) == "POSIX" && fields.at(4) == ownProcess
            && fields.at(5).split(':').value(2) == inode)
            return true;
    }
    return false;
}

bool runInAnotherProcess(const QString& path, const QString& sql, QString* said)
{
    QProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!shell.isEmpty()) {
        // -bail stops at the first failing statement so the exit code shows it, and -init
        // /dev/null keeps a user's start-up file from running first.
        other.start(shell, {QStringLiteral("-bail"), QStringLiteral("-init"), QStringLiteral("/dev/null"), path, sql});
    } else {
        // timeout=0 makes a locked file fail at once instead of waiting, isolation_level=None
        // leaves transactions to the script itself, and an exception gives a non-zero exit.
        other.start(QStringLiteral("python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sqlite3, sys\n"
                                    "c = sqlite3.connect(sys.argv[1], timeout=0, isolation_level=None)\n"
                                    "try:\n"
                                    "    c.executescript(sys.argv[2])\n"
                                    "finally:\n"
                                    "    c.close()\n"),
                     path, sql});
    }
    if (!other.waitForStarted(10000) || !other.waitForFinished(30000)) {
        ADD_FAILURE() << "no sqlite3 shell and no python3 to open the file in another process";
        // The child is killed and reaped, so none outlives the call.
        other.kill();
        other.waitForFinished();
        return false;
    }
    if (said)
        *said = QString::fromLocal8Bit(other.readAll());
    // A crash and an SQL error both give false.
    return other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0;
}

} // namespace DatabaseLocks
