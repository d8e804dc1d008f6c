#pragma once
// The current test run again, alone, in a child process of the test program: for a test that
// needs what this process cannot give it (a private mount table, another user).
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace TestAgain {

struct Result {
    int exitCode = -1; // -1 when the child did not end by itself
    QString output;    // what it printed
};

// Starts the test program with a filter for the current test, through `launcher` with its
// arguments where one is given (a program that starts the test program), in the environment
// and the folder given; `prepare` runs in the child before the program starts. Waits for its
// end (a child that hangs is killed).
Result inChild(const QProcessEnvironment& environment, const QString& launcher = QString(),
               const QStringList& launcherArguments = {}, const QString& folder = QString(),
               const std::function<void()>& prepare = {});

} // namespace TestAgain
