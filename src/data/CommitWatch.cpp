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

void CommitWatch::collect(const QSet<QString>& written)
{
    bool added = false;
    for (const QString& table : written) {
        if (m_tables.contains(table)) {
            m_pending.insert(table);
            added = true;
        }
    }
    if (added && !m_timer.isActive())
        m_timer.start();
}

void CommitWatch::flush()
{
    m_timer.stop();
    if (m_pending.isEmpty())
        return;
    QSet<QString> batch;
    batch.swap(m_pending);
    if (m_handler)
        m_handler(batch);
}
