#pragma once
// Acts on the window's thread at one moment of a statement that a job runs on its own
// connection: as SQLite starts running it (Starts), or once it has run to its end (Ended), for the
// first statement whose text passes the test. The job's thread waits until the act is done, so
// the act lands at exactly that moment, however long anything takes: Cancel pressed as the
// COMMIT of the job's transaction starts, before SQLite writes anything of it. Every connection
// opened on another thread than the window's while it lives is watched (an automatic extension
// of SQLite); only one lives at a time.
//
//   JobStatementMoment cancel(JobStatementMoment::When::Starts, textIs("COMMIT"), [] { ... });
//   click(QStringLiteral("btnRunExecSQL"));
//   EXPECT_TRUE(cancel.acted());
#include <QString>

#include <atomic>
#include <functional>

class JobStatementMoment {
public:
    enum class When { Starts, Ended };
    using Test = std::function<bool(const QString& sql)>;

    JobStatementMoment(When when, Test matches, std::function<void()> act);
    ~JobStatementMoment();
    JobStatementMoment(const JobStatementMoment&) = delete;
    JobStatementMoment& operator=(const JobStatementMoment&) = delete;

    bool acted() const { return m_acted.load(); }

    // A statement whose text is the given one, as it was given to SQLite.
    static Test textIs(const QString& text);
    // A statement whose text holds the given one.
    static Test textHolds(const QString& text);

    // SQLite's trace callback of the watched connections.
    static int traced(unsigned type, void* context, void* statement, void* detail);

private:

    When m_when;
    Test m_matches;
    std::function<void()> m_act;
    std::atomic<bool> m_acted{false};
};
