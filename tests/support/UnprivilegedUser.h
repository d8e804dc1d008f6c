#pragma once
// Runs a piece of a test as a user without root's rights: a test run by root (as CI runs)
// cannot otherwise meet a read-only file or folder, since root writes to them anyway.
#include <QString>

#include <functional>

// Runs the body in this process when it is not root's, else in a child process under the
// user "nobody". Returns the body's result (0 for success); 100 and above when the child
// could not run it.
int asUnprivilegedUser(const std::function<int()>& body);

namespace UnprivilegedUser {

struct Run {
    bool unavailable = false; // no child could be started as "nobody" here (the output says why)
    int exitCode = -1;
    QString output; // what the child printed
};

// Whether the test program runs as root, so that a test that needs a user without its rights
// runs again as another (runThisTest).
bool isRoot();

// Runs the current test again, whole, in a child process of the test program under the user
// "nobody", with a home and a working folder of its own.
Run runThisTest();

} // namespace UnprivilegedUser

// In a test's body: run by root, runs the test again under the user "nobody" and ends it with
// that child's result (skipped where no such child can be started); run by any other user, the
// test goes on.
#define RUN_AS_UNPRIVILEGED_USER()                                                                 \
    if (UnprivilegedUser::isRoot()) {                                                              \
        const UnprivilegedUser::Run unprivilegedRun = UnprivilegedUser::runThisTest();             \
        if (unprivilegedRun.unavailable)                                                           \
            GTEST_SKIP() << unprivilegedRun.output.toStdString();                                  \
        EXPECT_EQ(unprivilegedRun.exitCode, 0) << unprivilegedRun.output.toStdString();            \
        return;                                                                                    \
    }
