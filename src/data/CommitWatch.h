#pragma once
// A listener of the commit notice that cares about some tables only: the tables of interest
// written by the operations committed during one turn of the event loop are handed over
// together, once, when control is back in the loop (after the operation's own steps). A
// figure, list or icon keeps one of these and refreshes itself in its handler; no page tells
// another to refresh.
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class DataModule;

class CommitWatch : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QSet<QString>& tables)>;

    // tables: upper-case names; the handler runs only for commits that wrote one of them, and
    // gets those of them that were written.
    CommitWatch(DataModule& dataModule, QSet<QString> tables, Handler handler, QObject* parent = nullptr);

    const QSet<QString>& tables() const { return m_tables; }
    bool isPending() const { return !m_pending.isEmpty(); }
    // Runs a waiting batch now instead of at the next turn of the event loop.
    void flush();

private:
    void collect(const QSet<QString>& written);

    QSet<QString> m_tables;
    QSet<QString> m_pending;
    Handler m_handler;
    QTimer m_timer;
};
