#include "data/SnapshotCache.h"

void SnapshotCache::insert(const QString& key, const std::shared_ptr<const DatasetSnapshot>& snapshot)
{
    // Entries whose rows no dataset holds any more are dropped on the way.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->expired() ? m_entries.erase(it) : std::next(it);
    m_entries.insert(key, snapshot);
}
