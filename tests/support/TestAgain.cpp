/*
 * Runs the current gtest test again in a child process of the test program, with a filter for its
 * suite and test name. The child is started directly or through a launcher, in the environment and
 * folder given, and its merged output and exit code are collected into a Result.
 */
#include "support/TestAgain.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace TestAgain {

Result inChild(const QProcessEnvironment& environment, const QString& launcher, const QStringList& launcherArguments,
               const QString& folder, const std::function<void()>& prepare)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                                      QLatin1String(test->name()));
    const QString program = QCoreApplication::applicationFilePath();
    QProcess child;
    child.setProcessEnvironment(environment);
    // Merged channels put the child's stderr into the same output that readAll returns.
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        child.setWorkingDirectory(folder);
    if (prepare)
        child.setChildProcessModifier(prepare);
    if (launcher.isEmpty())
        child.start(program, {filter});
    else
        child.start(launcher, QStringList(launcherArguments) << program << filter);
    // The child gets up to 100 seconds. A child still running then is killed and waited for, so
    // its exit status reads as a crash.
    if (!child.waitForFinished(100000)) {
        child.kill();
        child.waitForFinished();
    }
    Result result;
    result.output = QString::fromLocal8Bit(child.readAll());
    // QProcess's exitCode is only meaningful after a normal exit. A crash, a kill or a failed
    // start all give -1.
    result.exitCode = child.exitStatus() == QProcess::NormalExit && child.error() != QProcess::FailedToStart ? child.exitCode() : -1;
    return result;
}

} // namespace TestAgain
