#pragma once
// The rows of a statement as a Dataset read them, kept column by column: each column holds
// the kind of value it met (small integers in as few bytes as their range needs, doubles,
// texts as offsets into one buffer that every column shares, blob stamps), a bitmap marks
// its NULLs, and a column whose rows mix kinds (SQLite lets every cell have its own type)
// keeps a type per row. A snapshot is immutable once read; edits live in the Dataset's
// change buffer, and datasets reading the same statement may share one snapshot.
//
// Texts are kept as the bytes SQLite returned, so that a text that is not valid UTF-8 can be
// compared with what is stored exactly as it was read; value() shows it decoded.
#include "data/PodArray.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <vector>

struct sqlite3;

// What a Dataset keeps of a blob it read: enough to tell whether the stored bytes changed.
struct BlobStamp {
    quint64 size = 0;
    quint64 hash = 0;
    bool operator==(const BlobStamp&) const = default;
    static BlobStamp of(QByteArrayView bytes);
    // The stamp of a blob known to have changed since it was read: no stored blob matches it.
    static constexpr BlobStamp changed() { return {~quint64(0), 0}; }
};

class DatasetSnapshot {
public:
    struct Column {
        QString name;
        QString type;   // declared type, upper case
        QString origin; // column name in the table, "" for an expression
        bool blob = false;
        // A blob column read as the length of each blob (as SQLite's length() counts it), so
        // that reading the rows touches none of the blobs' pages; blob(row, column) then
        // holds that length and no hash.
        bool byLength = false;
    };
    enum CellType : quint8 { Null, Integer, Real, Text, Blob };

    // Reads every row of sql (a read-only statement, values bound to its "?" in order). Where
    // the rows come from one table with an ID, its columns declared BLOB are read by length.
    static std::shared_ptr<const DatasetSnapshot> read(sqlite3* db, const QString& sql, const QVariantList& params);

    std::vector<Column> columns;
    QHash<QString, int> byName; // upper-case name -> column
    QString table;              // the table every column comes from; "" when not writable
    int idColumn = -1;
    int rows = 0;

    CellType type(int row, int column) const;
    qint64 integer(int row, int column) const; // of an Integer cell
    double real(int row, int column) const;    // of a Real cell
    QByteArrayView text(int row, int column) const; // the bytes of a Text cell
    BlobStamp blob(int row, int column) const;       // of a Blob cell
    // Integer as qlonglong, Real as double, Text as QString (undecodable bytes replaced),
    // Blob as an empty QByteArray (the bytes are read on demand), Null as a null QVariant.
    QVariant value(int row, int column) const;
    // Heap bytes the rows take (the columns' arrays and the shared text buffer).
    std::size_t bytes() const;

    ~DatasetSnapshot();
    DatasetSnapshot(const DatasetSnapshot&) = delete;
    DatasetSnapshot& operator=(const DatasetSnapshot&) = delete;

    class ColumnStore; // one column's rows (defined where the snapshot is read)

private:
    DatasetSnapshot();
    friend class SnapshotReader;
    std::vector<ColumnStore> m_stores;
    PodArray<char> m_texts; // every text of every column: a length (LEB128) and the bytes
};
