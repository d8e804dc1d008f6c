#pragma once
// The rows a Dataset's view shows at one moment (its filter, its order and the values of its
// buffered changes), held apart from the dataset: the dataset may go on changing, be read
// again or closed, and another thread may read these rows meanwhile (an export running as a
// job while the window goes on). Copies are cheap: they share what they hold.
#include "data/DatasetSnapshot.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <unordered_map>
#include <vector>

class Connection;

class DatasetRows {
public:
    DatasetRows() = default;

    int rowCount() const { return m_handles ? int(m_handles->size()) : 0; }
    int columnCount() const { return m_data ? int(m_data->columns.size()) : 0; }
    QString columnName(int column) const { return m_data->columns.at(size_t(column)).name; }
    QString columnType(int column) const { return m_data->columns.at(size_t(column)).type; }

    // The value as Dataset::value gave it when the rows were taken (a stored blob as an empty
    // QByteArray). Rows that a grid reads a block at a time read their cells on the
    // connection of the thread that made them, or on the one given to readingOn.
    QVariant value(int row, int column) const;

    // The same rows, for another thread: their cells that are read a block at a time are
    // read on `connection`, which belongs to that thread (a job's own connection).
    DatasetRows readingOn(Connection& connection) const;

private:
    friend class Dataset;
    using ChangedValues = std::unordered_map<int, std::vector<QVariant>>;

    std::shared_ptr<const DatasetSnapshot> m_data;
    std::shared_ptr<const std::vector<int>> m_handles; // in the view's order
    std::shared_ptr<const ChangedValues> m_changed;    // by handle: rows with buffered changes
};
