/*
 * Runs the current test again in a child process that has its own private mount table, and in that
 * child mounts a size-limited tmpfs at a temporary folder. runThisTest first checks that unshare
 * works at all by running "true" under the same arguments; then it passes the folder and size to
 * the child through two environment variables and lets TestAgain::inChild run it. In the child,
 * that folder variable is what inChild detects, folder mounts the tmpfs on its first call, and
 * fill and makeReadOnly act on the mounted folder.
 */
#include "support/SmallDisk.h"
#include "support/TestAgain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace SmallDisk {

namespace {

// Being set at all is what marks a process as the child; its value is the mount point.
const char* const FolderVariable = "TROVADEX_SMALL_DISK";
const char* const SizeVariable = "TROVADEX_SMALL_DISK_KIB";

// The way to a private mount table here: root may make one, others only inside a user
// namespace of their own where the system allows it.
QStringList unshareArguments()
{
    // Root can make a mount namespace directly; anyone else needs --map-root-user to be root
    // inside a new user namespace. Private propagation keeps the child's mounts from showing
    // outside it.
    if (::geteuid() == 0)
        return {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")};
    return {QStringLiteral("--map-root-user"), QStringLiteral("--mount"), QStringLiteral("--propagation"),
            QStringLiteral("private")};
}

} // namespace

Run runThisTest(int sizeKiB)
{
    Run run;
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        run.unavailable = true;
        run.output = QStringLiteral("no unshare program to make a private mount table");
        return run;
    }
    QProcess probe;
    // Trying unshare with "true" first tells "cannot be done here" (a skip) apart from a failure
    // of the test itself.
    probe.start(unshare, unshareArguments() << QStringLiteral("true"));
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        run.unavailable = true;
        run.output = QStringLiteral("a private mount table cannot be made here: ") + QString::fromLocal8Bit(probe.readAllStandardError());
        return run;
    }
    // The folder is made in the parent and outlives the child's run; the child only mounts over
    // it.
    QTemporaryDir mountPoint;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(FolderVariable), mountPoint.path());
    environment.insert(QLatin1String(SizeVariable), QString::number(sizeKiB));
    const TestAgain::Result child = TestAgain::inChild(environment, unshare, unshareArguments());
    run.output = child.output;
    run.exitCode = child.exitCode;
    return run;
}

bool inChild()
{
    return qEnvironmentVariableIsSet(FolderVariable);
}

QString folder()
{
    // The static lambda mounts once per process; every later call returns the same path, or an
    // empty string if the mount failed, with the failure reported only once.
    static const QString mounted = [] {
        const QString path = qEnvironmentVariable(FolderVariable);
        // For example, sizeKiB 4096 gives "size=4096k,mode=0700".
        const QByteArray options = "size=" + qgetenv(SizeVariable) + "k,mode=0700";
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) != 0) {
            ADD_FAILURE() << "the small disk could not be mounted at " << path.toStdString();
            return QString();
        }
        return path;
    }();
    return mounted;
}

QString fill(const QString& diskFolder)
{
    const QString path = QDir(diskFolder).filePath(QStringLiteral("filler"));
    QFile filler(path);
    // Unbuffered, so each write reaches the file system and a short write shows at once; if the
    // file cannot be opened, the path is still returned.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return path;
    const QByteArray block(4096, 'x');
    // Whole 4096-byte blocks until one is written short; then single bytes until none fits, which
    // also takes the space a partial block left.
    while (filler.write(block) == block.size()) {
    }
    for (qint64 written = 1; written == 1;)
        written = filler.write("x", 1);
    return path;
}

bool makeReadOnly(const QString& diskFolder)
{
    // MS_REMOUNT with no source or type changes the flags of the mount already at that folder.
    return ::mount(nullptr, QFile::encodeName(diskFolder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace SmallDisk
