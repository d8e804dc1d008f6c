#pragma once
// Counts the statements a connection runs while the counter lives (each run of a prepared
// statement once; the statements a trigger runs inside another one are not counted), with their
// texts, so that a test can say how many statements a step costs.
#include <QString>
#include <QStringList>

struct sqlite3;

class StatementCounter {
public:
    explicit StatementCounter(sqlite3* db);
    ~StatementCounter();
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    int count() const { return int(m_texts.size()); }
    const QStringList& texts() const { return m_texts; }
    // The texts one per line, for a failing expectation's message.
    QString listing() const { return m_texts.join(QLatin1Char('\n')); }
    void reset() { m_texts.clear(); }
    // What is wrong with the statements of a write refused inside its transaction ("" when
    // nothing): it rolls back, commits nothing, and reads nothing again after the rollback
    // (the message comes first).
    QString refusedWriteFault() const;

private:
    static int traced(unsigned type, void* self, void* statement, void* text);

    sqlite3* m_db;
    QStringList m_texts;
};
