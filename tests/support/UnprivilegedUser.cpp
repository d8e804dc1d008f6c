/*
 * Drops root's rights for test code in two ways. asUnprivilegedUser forks and runs a body as
 * nobodyId. runThisTest starts the whole current test again through TestAgain as nobodyId, with a
 * writable home of its own. Both report a child that could not switch user as exit code 100;
 * asUnprivilegedUser reports a failed fork, a failed wait or an abnormal end as 101.
 */
#include "support/UnprivilegedUser.h"
#include "support/TestAgain.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t nobodyId = 65534;

} // namespace

int asUnprivilegedUser(const std::function<int()>& body)
{
    // A process that is not root has no rights to drop, so the body runs here and its result is
    // returned as is.
    if (::geteuid() != 0)
        return body();
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is set before the user, because once setuid drops root the process can no
        // longer change its group.
        if (::setgid(nobodyId) != 0 || ::setuid(nobodyId) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 101;
    return WEXITSTATUS(status);
}

namespace UnprivilegedUser {

bool isRoot()
{
    return ::geteuid() == 0;
}

Run runThisTest()
{
    Run run;
    const QString program = QCoreApplication::applicationFilePath();
    if (!QFileInfo(program).isExecutable()) {
        run.unavailable = true;
        run.output = QStringLiteral("the test program cannot be started again: ") + program;
        return run;
    }
    // A home of its own, which "nobody" may write.
    QTemporaryDir home;
    // The folder is made by root but used by the child as nobodyId, so every user gets read, write
    // and search rights.
    if (!home.isValid() || !QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                                   QFileDevice::WriteOther | QFileDevice::ExeOther)) {
        run.unavailable = true;
        run.output = QStringLiteral("no folder for the child's home");
        return run;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every home and XDG folder points at the temporary home, so the child writes nothing into
    // root's folders.
    for (const char* variable : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QLatin1String(variable), home.path());
    const TestAgain::Result child = TestAgain::inChild(environment, QString(), {}, home.path(), [] {
        // This runs in the child before the test program starts. setgroups first drops root's
        // supplementary groups, and any failure exits with 100, which is reported below as
        // unavailable.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyId) != 0 || ::setuid(nobodyId) != 0)
            ::_exit(100);
    });
    run.output = child.output;
    run.exitCode = child.exitCode;
    if (run.exitCode == 100) {
        run.unavailable = true;
        run.output = QStringLiteral("the child could not become the user \"nobody\"");
    }
    return run;
}

} // namespace UnprivilegedUser
