#pragma once
// A statement's rows held in memory, the way the pages work with their tables: the whole
// result is read once, filtered and sorted here (C++ predicates, never filter strings),
// changed through a buffer of inserts, edits and deletes, and written back in one
// transaction. A buffered update or delete finds its row by ID and the values all its
// non-blob columns had when read, so a row that another connection changed meanwhile is a
// conflict and nothing is written; texts are compared as the bytes read and blobs by their
// length and hash. Reading the rows touches no blob's bytes: a blob column is read as each
// blob's length, and a row's blobs are hashed by one statement the first time the row is
// needed (it becomes current, its blob is read, it is edited or written), so a blob replaced
// meanwhile by another length, or after that first time by any other bytes, is a conflict.
// blob() reads one cell when it is asked for.
//
// Rows are addressed by their position in the view (the rows that pass the filter, in the
// sort order). Datasets know nothing of widgets; DatasetModel shows one in a grid.
#include "data/DatasetOrder.h"
#include "data/DatasetRows.h"
#include "data/DatasetSnapshot.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class AppError;
class Connection;
class SnapshotCache;
class SqliteStatement;

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class RowState { Unchanged, Modified, Inserted };

    // One row as a filter predicate sees it.
    class RowView {
    public:
        QVariant value(int column) const;
        QVariant value(const QString& column) const;
        bool isNull(int column) const;
        QString text(int column) const;
        double number(int column) const;

    private:
        friend class Dataset;
        RowView(const Dataset& dataset, int handle) : m_dataset(dataset), m_handle(handle) {}
        const Dataset& m_dataset;
        int m_handle;
    };
    using Filter = std::function<bool(const RowView&)>;

    // NULL sorts before everything, then numbers (by value), then texts (case-insensitive).
    struct SortKey {
        QString column;
        Qt::SortOrder order = Qt::AscendingOrder;
    };

    explicit Dataset(QString name, Connection* connection = nullptr, QObject* parent = nullptr);
    ~Dataset() override;

    const QString& name() const { return m_name; }
    Connection* connection() const { return m_connection; }
    // Closes the dataset and points it at another connection (nullptr to detach).
    void setConnection(Connection* connection);

    // Replaces the statement (values are bound to its "?" in order); closes the dataset.
    void setStatement(const QString& sql, const QVariantList& params = {});
    // Reads only the statement's rows that match a condition with bound values
    // ("\"VEHICLEID\" = ? AND \"MID\" = ?"), in the order of the ORDER BY terms given (empty:
    // the statement's own order). The statement stays as it is, and a new statement keeps the
    // condition; an empty condition reads every row again. Closes the dataset and returns true
    // when the condition changed.
    bool setCondition(const QString& where, const QVariantList& params, const QString& orderBy = QString());
    // What is read: the statement narrowed by the condition, and the values bound to it.
    const QString& statement() const { return m_sql; }
    const QVariantList& params() const { return m_params; }
    // The table every column comes from ("" until read, or when the rows are not writable).
    QString table() const;
    // Shares rows with other datasets of the same cache that read the same statement over
    // the same unchanged database (nullptr: always read alone).
    void setSnapshotCache(SnapshotCache* cache) { m_cache = cache; }
    // Where the statement gives more than this many rows (0: never), only their IDs are read
    // at once and the other cells as they are asked for (a grid showing them), a block of rows
    // at a time, so that memory follows the rows looked at (DatasetSnapshot::readPaged). Takes
    // effect at the next read.
    void setPagedAbove(int rows) { m_pagedAbove = rows; }
    // Every read of the rows (open, refresh, RefreshAll's re-read) is made by `reader` from the
    // statement and its values, instead of on the dataset's connection: a gate that hides
    // columns hides them on every read, and a read that may take long runs where the user can
    // cancel it. Such reads share no rows with other datasets. A new statement drops it.
    using Reader = std::function<std::shared_ptr<const DatasetSnapshot>(const QString& sql, const QVariantList& params)>;
    void setReader(Reader reader) { m_reader = std::move(reader); }
    // Updates and deletes find their row by ID alone.
    void setKeyOnly(bool keyOnly) { m_keyOnly = keyOnly; }

    // Reads every row of the statement. Only read-only statements are accepted.
    void open();
    void close();
    bool isOpen() const { return m_data != nullptr; }
    // Reads the rows again; the current row stays on the same ID where that row is still
    // there. Refused while changes are pending (apply or cancel them first). While nothing was
    // written since the rows were read, or only the rows taken with refreshRows, nothing is
    // read again but the places of those rows.
    void refresh();
    // Whether nothing was written through the dataset's connection since its rows were read (but
    // the rows taken with refreshRows, which are in their places): the program's own commits
    // since then left what it holds as a read would give it. Runs no statement.
    bool isCurrent() const;
    // The file's data version ("pragma data_version" of the dataset's connection) taken just
    // before the rows were last read; -1 while closed. Another connection's commit (another
    // installation's, a job's) since then moves the file's version past it; the dataset's own
    // connection's writes do not, and they are told by the commit notice.
    qint64 readDataVersion() const { return m_readDataVersion; }
    // Whether a write of these rows of the dataset's table (their rowids, as a commit notice
    // gives them) may change what the dataset holds: it holds one of them, or its statement
    // would read one of them now. A dataset that cannot tell (no ID column, rows read through
    // a wrapper, no rows given) says yes.
    bool mayHold(const QSet<qint64>& rowIds) const;

    int columnCount() const;
    QString columnName(int column) const;
    QString columnType(int column) const; // declared type in upper case, "" for expressions
    bool isBlobColumn(int column) const;
    int columnIndex(const QString& name) const; // case-insensitive; -1 when absent
    int column(const QString& name) const;      // as columnIndex, but throws when absent

    int rowCount() const { return int(m_view.size()); }
    // A stored blob reads as an empty QByteArray (not null); blob() reads its bytes.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;
    QVariant originalValue(int row, int column) const;
    // The rows of the view as they are now (filter, order, buffered values), held apart from
    // the dataset for a reader that must not see it change, on this thread or another.
    DatasetRows rowsShown() const;
    RowState rowState(int row) const;
    qint64 id(int row) const; // 0 for a row not stored yet
    int findId(qint64 id) const;
    int find(const QString& column, const QVariant& value) const;

    // The current row: -1 when the view is empty. Every move announces itself first
    // (currentRowAboutToChange) so that an unsaved-data guard can act. A move to another row
    // by setCurrentRow (a click, First, Last, locateId) is first offered to the listeners of
    // moveRequested, any of which may refuse it: the row then stays where it is.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    void first() { setCurrentRow(rowCount() > 0 ? 0 : -1); }
    void last() { setCurrentRow(rowCount() - 1); }
    bool locateId(qint64 id); // false when there is no such row or the move was refused
    QVariant field(const QString& column) const;
    void setField(const QString& column, const QVariant& value);

    // Change buffer. Values are kept in their stored form (StoredFormat::bindable).
    int appendRow(); // the new row becomes current; returns its view row
    void setValue(int row, int column, const QVariant& value);
    void setValue(int row, const QString& column, const QVariant& value);
    void deleteRow(int row);
    int changeCount() const;
    bool hasChanges() const { return changeCount() > 0; }
    // Writes every buffered change in one transaction (joining one already open on the
    // connection). Inserted rows take their new ID; written rows are read back so that
    // they match what is stored. On any failure nothing is written and the buffer stays
    // as it was; when a joined transaction is rolled back later the buffer comes back too.
    void applyUpdates();
    void cancelUpdates();

    // The rows the last applyUpdates wrote: ID, and the values before the write (empty for an
    // inserted row) and after it (empty for a deleted row).
    struct WrittenRow {
        qint64 id = 0;
        std::vector<QVariant> before;
        std::vector<QVariant> after;

        // Whether the write changed the column's value, as stored values compare (numbers by
        // value); an inserted or a deleted row changed every column.
        bool changed(int column) const;
    };
    const std::vector<WrittenRow>& lastWritten() const { return m_lastWritten; }
    // Reads the rows with these IDs again, inside the caller's transaction when one is open
    // (a rollback brings the rows back as they were). complete says that since this
    // dataset's last applyUpdates no other row of its statement was written: the next
    // refresh() then puts only these rows (and the ones that applyUpdates wrote) in their
    // places, as long as nothing else is written.
    void refreshRows(const std::vector<qint64>& ids, bool complete);
    // Before a write that goes around this dataset (a data function's own statements):
    // remembers whether the rows held are those of the statement now, so that
    // refreshRows(ids, true) inside the write's transaction takes just those rows, the caller
    // vouching that the write changed no other row of the statement.
    void startOutsideWrite();

    bool hasBlob(int row, int column) const;
    QByteArray blob(int row, int column) const;
    // A buffered blob write; a null QByteArray stores NULL.
    void setBlob(int row, int column, const QByteArray& data);
    // Writes one blob cell of a stored row now, in one transaction (joining one already open
    // on the connection); a null QByteArray stores NULL. The row is found by its ID and old
    // values like a buffered update, so a row changed since it was read is a conflict and
    // nothing is written. Other buffered changes stay in the buffer.
    void writeBlob(int row, int column, const QByteArray& data);
    // Heap bytes of the rows as read (shared with datasets reading the same rows).
    std::size_t snapshotBytes() const;

    void setFilter(Filter filter);
    void clearFilter() { setFilter(nullptr); }
    bool isFiltered() const { return bool(m_filter); }
    void setSort(std::vector<SortKey> keys);
    void clearSort() { setSort({}); }
    const std::vector<SortKey>& sortKeys() const { return m_sort; }

    // What the listeners of moveRequested say about a move: refused keeps the row; confirmed
    // tells the listeners after one that asked the user and was told to go on not to ask again.
    struct MoveRequest {
        bool refused = false;
        bool confirmed = false;
    };

signals:
    void moveRequested(Dataset::MoveRequest& request);
    void currentRowAboutToChange();
    void currentRowChanged(int row);
    // The rows (or columns) of the view are about to be / have been replaced.
    void aboutToReset();
    void reset();
    // close() was called (also on a dataset that was not open).
    void closed();
    // A value changed; row -1 stands for every row, column -1 for every column.
    void valueChanged(int row, int column);

private:
    struct Change {
        enum class Kind { Stored, Modified, Inserted, Deleted, Gone };
        Kind kind = Kind::Modified;
        quint64 order = 0;               // order of the first change; writes follow it
        std::vector<QVariant> values;    // current values
        std::vector<QVariant> base;      // values as stored after an own write ("" = snapshot)
        std::map<int, QByteArray> blobs; // pending blob writes by column
        // Beside base: texts as stored that are not valid UTF-8, and the stamps of stored blobs.
        std::map<int, QByteArray> rawBase;
        std::map<int, BlobStamp> blobBase;
    };
    struct OldValues;

    int storedCount() const;
    int handleAt(int row) const;
    const Change* changeOf(int handle) const;
    QVariant handleValue(int handle, int column) const;
    QVariant handleOriginal(int handle, int column) const;
    bool handleVisible(int handle) const;
    Change& editable(int handle);
    Change changeOfSnapshot(int handle, Change::Kind kind);
    void rebuildView(int keepHandle, int fallbackRow);
    void keepCurrent(int keepHandle, int fallbackRow);
    // Reads the statement's rows anew in place of the held ones (the buffer goes with them).
    void readRows(int fallbackRow);
    void changeView(const std::function<void()>& change);
    // The rows of the statement, read in the database state given (databaseStateNow()).
    std::shared_ptr<const DatasetSnapshot> read(const QString& state) const;
    void requireTable() const;
    void writeChange(int handle, Change& change);
    void writeDelete(int handle);
    void writeInsert(int handle, Change& change);
    void writeUpdate(int handle, Change& change);
    OldValues oldValues(int handle) const;
    QByteArray originalText(int handle, int column) const;
    std::optional<BlobStamp> originalBlob(int handle, int column) const;
    // The stamp of a blob cell as read; for a column read by its length it is completed by
    // stampBlobs, which hashes the row's stored blobs once per read.
    BlobStamp snapshotBlob(int handle, int column) const;
    void stampBlobs(int handle) const;
    void stampBlobsIfPossible(int handle) const;
    void keepStamp(int handle, int column, qint64 storedLength, QByteArrayView bytes) const;
    void stampCurrentRow();
    void keepOriginals(int handle, Change& change) const;
    void checkBlobsUnchanged(int handle, const OldValues& old) const;
    void readBack(int handle, qint64 rowid, Change& change) const;
    AppError conflictError(int handle) const;
    bool readStored(qint64 rowid, Change& change) const;
    QString databaseStateNow() const;
    bool takeStatementOrder();
    bool placeChangedRows();
    DatasetOrder::Cell orderCell(int handle, int column) const;
    int compareInOrder(int a, int b, const std::vector<DatasetOrder::Key>& keys) const;
    int storedHandleOfId(qint64 id, bool index) const;
    int handleOfId(qint64 id, bool index) const;
    std::vector<int> naturalOrder() const;
    void restoreOnRollback(std::unordered_map<int, Change> before);

    void composeStatement();

    QString m_name;
    Connection* m_connection = nullptr;
    QString m_baseSql;
    QVariantList m_baseParams;
    QString m_where;
    QVariantList m_whereParams;
    QString m_orderBy;
    QString m_sql;          // the statement with the condition: what is read
    QVariantList m_params;
    Reader m_reader;
    bool m_keyOnly = false;
    int m_pagedAbove = 0;
    SnapshotCache* m_cache = nullptr;

    std::shared_ptr<const DatasetSnapshot> m_data;
    // The completed stamps of blob cells read by their length, by handle and column.
    mutable std::unordered_map<quint64, BlobStamp> m_blobStamps;
    std::unordered_map<int, Change> m_changes; // by row handle
    int m_insertedCount = 0;                   // handles storedCount() .. storedCount()+n-1
    quint64 m_changeOrder = 0;
    quint64 m_generation = 0;                  // bumped by every read, close and cancel

    std::vector<WrittenRow> m_lastWritten;
    // The database state in which the rows held are those of the statement ("" = unknown),
    // and whether the last write started from such a state.
    QString m_currentState;
    bool m_writtenWhileCurrent = false;
    qint64 m_readDataVersion = -1;
    // The statement's order of the handles below m_orderEnd when it differs from the order
    // read (rows taken without a re-read); handles from m_orderEnd on follow in their order.
    std::vector<int> m_order;
    int m_orderEnd = 0;
    // Rows taken from their writes whose place in the statement's order the next refresh()
    // finds, and the rows the last applyUpdates wrote.
    std::vector<int> m_unplaced;
    std::vector<int> m_lastWrittenHandles;
    // The stored rows' handles by ID, for finding a row by its ID without a pass over every
    // row; made after each read when rows are taken from their writes (refreshRows).
    mutable std::vector<int> m_byId;
    mutable const DatasetSnapshot* m_byIdOf = nullptr;

    std::vector<int> m_view; // row handles in view order
    int m_current = -1;
    Filter m_filter;
    std::vector<SortKey> m_sort;
};
