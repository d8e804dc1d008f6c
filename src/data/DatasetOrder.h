#pragma once
// The order in which a statement gives its rows, where a dataset can follow it without
// asking SQLite again: the statement ends in its own ORDER BY over columns of its result
// ("... ORDER BY ODOMETER", "... ORDER BY \"DATE\" DESC, NAME"), each compared by SQLite's
// plain byte order (BINARY). A dataset that took a few changed rows from their writes puts
// them in their places by this order instead of reading the order of every row again.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class DatasetSnapshot;
struct sqlite3;

namespace DatasetOrder {

struct Key {
    int column = -1;
    bool descending = false;
};

// The keys of the statement's trailing ORDER BY, as columns of the rows read; nothing when the
// statement ends otherwise, is a compound statement, or orders by anything but a column of
// its result that one table gives with the BINARY collation (an expression, a position,
// COLLATE, NULLS FIRST/LAST, a qualified name).
std::optional<std::vector<Key>> keysOf(sqlite3* db, const QString& sql, const DatasetSnapshot& data);

// One stored value as ORDER BY compares it: NULL first, then numbers by value (integers and
// reals together), then texts by their bytes, then blobs.
struct Cell {
    enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;
};
// <0, 0, >0 as a sorts before, with or after b; blobs compare equal to each other (their bytes
// are not held).
int compare(const Cell& a, const Cell& b);

} // namespace DatasetOrder
