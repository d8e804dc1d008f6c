#pragma once
// Lets datasets that read the same statement over the same unchanged database share the rows
// they read (many datasets of the program read "SELECT * FROM EXPENSE" or "... FUEL"). The
// rows are immutable once read, and every dataset keeps its own change buffer, filter, sort
// and current row, so sharing is not visible from outside. An entry only serves while the
// database is exactly as it was read: its key carries the connection's data version (writes
// of others), its count of changed rows (own writes) and the schema version.
#include <QHash>
#include <QString>

#include <memory>

class DatasetSnapshot;

class SnapshotCache {
public:
    std::shared_ptr<const DatasetSnapshot> find(const QString& key) const
    {
        return m_entries.value(key).lock();
    }
    void insert(const QString& key, const std::shared_ptr<const DatasetSnapshot>& snapshot);

private:
    QHash<QString, std::weak_ptr<const DatasetSnapshot>> m_entries;
};
