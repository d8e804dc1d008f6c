/*
 * A view row is read through its handle, and a buffered change's values win over the snapshot's.
 */
#include "data/DatasetRows.h"

#include "data/Connection.h"

QVariant DatasetRows::value(int row, int column) const
{
    const int handle = (*m_handles)[size_t(row)];
    if (!m_changed->empty()) {
        const auto changed = m_changed->find(handle);
        if (changed != m_changed->end())
            return changed->second[size_t(column)];
    }
    return m_data->value(handle, column);
}

DatasetRows DatasetRows::readingOn(Connection& connection) const
{
    DatasetRows rows = *this;
    if (m_data) {
        // readingOn returns nullptr for a snapshot that is held whole, which the copy then keeps
        // sharing.
        if (std::shared_ptr<const DatasetSnapshot> paged = m_data->readingOn(connection.handle()))
            rows.m_data = std::move(paged);
    }
    return rows;
}
