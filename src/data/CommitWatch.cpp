/*
 * Cuts each committed notice down to the watched tables and merges those parts into one pending
 * notice. A zero-interval single-shot timer then hands that notice to the handler, so the commits
 * of one event-loop turn arrive as a single batch. collect starts the timer only when it is idle,
 * and flush and drop both stop it.
 */
#include "data/CommitWatch.h"
#include "data/DataModule.h"

CommitWatch::CommitWatch(DataModule& dataModule, QSet<QString> tables, Handler handler, QObject* parent)
    : QObject(parent), m_tables(std::move(tables)), m_handler(std::move(handler))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &CommitWatch::flush);
    connect(&dataModule, &DataModule::committed, this, &CommitWatch::collect);
}

void CommitWatch::collect(const CommitNotice& notice)
{
    const CommitNotice part = notice.only(m_tables);
    if (part.isEmpty())
        return;
    m_pending.merge(part);
    if (!m_timer.isActive())
        m_timer.start();
}

void CommitWatch::flush()
{
    m_timer.stop();
    if (m_pending.isEmpty())
        return;
    CommitNotice batch;
    // Swapping empties m_pending before the handler runs, so commits made inside the handler start
    // a new batch.
    std::swap(batch, m_pending);
    if (m_handler)
        m_handler(batch);
}

void CommitWatch::drop()
{
    m_timer.stop();
    m_pending = CommitNotice();
}
