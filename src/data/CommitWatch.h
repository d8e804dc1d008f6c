#pragma once
// A listener of the commit notice that cares about some tables only: what the operations
// committed during one turn of the event loop wrote to the tables of interest is handed over
// together, once, when control is back in the loop (after the operation's own steps). A figure,
// list or icon keeps one of these and re-reads in its handler what it shows of the rows and
// vehicles written; no page tells another to refresh.
#include "data/CommitNotice.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class DataModule;

class CommitWatch : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const CommitNotice& notice)>;

    // tables: upper-case names; the handler runs only for commits that wrote one of them, and
    // gets the part of the notice that concerns them.
    CommitWatch(DataModule& dataModule, QSet<QString> tables, Handler handler, QObject* parent = nullptr);

    bool isPending() const { return !m_pending.isEmpty(); }
    // Runs a waiting batch now instead of at the next turn of the event loop.
    void flush();
    // Forgets a waiting batch (its listener has read everything anew meanwhile).
    void drop();

private:
    void collect(const CommitNotice& notice);

    QSet<QString> m_tables;
    CommitNotice m_pending;
    Handler m_handler;
    QTimer m_timer;
};
