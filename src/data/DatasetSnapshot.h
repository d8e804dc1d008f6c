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
//
// A paged snapshot (readPaged) holds only its rows' IDs; the other cells are read when asked
// for, a block of rows at a time, and a block not used for a while is dropped again, so that
// the memory of a statement of a million rows follows the rows looked at. A text's view stays
// valid until two other blocks were read.
#include "data/PodArray.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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
    // Reads the IDs of sql's rows first. Where there are more than `above` of them and the rows
    // come from one table, every column from a column of it, found by its integer primary key,
    // only the IDs are kept and the other cells are read by their IDs when asked for (see
    // above); else the rows are read as read() reads them. The snapshot reads on db for as long
    // as it lives.
    static std::shared_ptr<const DatasetSnapshot> readPaged(sqlite3* db, const QString& sql, const QVariantList& params,
                                                            int above);
    bool isPaged() const { return m_pages != nullptr; }
    // A paged snapshot keeps the block of this row for as long as it lives: a row being edited
    // is written against the values it was read with.
    void keep(int row) const;
    // Of a paged snapshot: these columns of every row (in the order given), read in one pass
    // over the statement; nullptr where that pass does not meet the rows held (another
    // installation changed them since), or for a blob column.
    std::shared_ptr<const DatasetSnapshot> columnsOfEveryRow(const std::vector<int>& columns) const;
    // Of a paged snapshot: the same rows (their columns and IDs, in their order) whose other
    // cells are read on db, a connection of the thread that reads them, in blocks of their own;
    // nullptr for a snapshot that is not paged, whose rows any thread may read as they are.
    // Reads only what stays as it was read, so it may be made on any thread.
    std::shared_ptr<const DatasetSnapshot> readingOn(sqlite3* db) const;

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
    class Pages;       // the blocks of a paged snapshot

private:
    DatasetSnapshot();
    friend class SnapshotReader;
    friend class Pages;
    // The names, types and origins of the statement's columns, its table and ID column.
    static std::shared_ptr<DatasetSnapshot> describe(sqlite3_stmt* statement);
    // Reads every row the statement (bound) gives into a snapshot with these columns; a blob
    // column read by its length takes it from blobLength (-1 for NULL); rowRead is told of
    // each row as it is read, before the next step.
    static std::shared_ptr<DatasetSnapshot> readRows(sqlite3_stmt* statement, const std::vector<Column>& columns,
                                                     const std::function<qint64(int column)>& blobLength,
                                                     const std::function<void(int row)>& rowRead = {});
    std::vector<ColumnStore> m_stores;
    PodArray<char> m_texts; // every text of every column: a length (LEB128) and the bytes
    std::unique_ptr<Pages> m_pages;
};
