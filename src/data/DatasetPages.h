#pragma once
// The blocks of a paged DatasetSnapshot: the IDs of every row in the statement's order, and
// the other cells of recently used blocks of kBlockRows rows, each read by one statement that
// finds its rows by their IDs (the table's integer primary key). A row no longer stored reads
// as NULL in every column but its ID. A block read inside a transaction is read again once the
// transaction ended (it may have been rolled back), unless it is kept.
#include "data/DatasetSnapshot.h"
#include "data/PodArray.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;

class DatasetSnapshot::Pages {
public:
    static constexpr int kBlockRows = 256;
    static constexpr std::size_t kBlocksKept = 128; // blocks held at most, besides the kept ones

    Pages(sqlite3* db, const DatasetSnapshot& owner, QString sql, QVariantList params);

    PodArray<qint64> ids;

    // A row's place in its block: the block's rows and the row there (-1: no longer stored).
    struct Place {
        const DatasetSnapshot* rows = nullptr;
        int row = -1;
    };
    Place place(int row) const;
    void keep(int row);
    std::shared_ptr<const DatasetSnapshot> columnsOfEveryRow(const std::vector<int>& columns) const;
    // The blocks of `owner`, a copy of the snapshot that owns these, read on db.
    std::unique_ptr<Pages> readingOn(sqlite3* db, const DatasetSnapshot& owner) const;
    std::size_t bytes() const;

private:
    struct Block {
        std::shared_ptr<DatasetSnapshot> rows;
        std::vector<int> rowsAt; // by row within the block: the row in `rows`, -1 when gone
        quint64 used = 0;
        bool inTransaction = false;
    };
    Block& block(int number);
    Block readBlock(int number) const;
    void dropOldBlocks(int keeping);

    sqlite3* m_db;
    const DatasetSnapshot& m_owner;
    QString m_sql; // the statement, for reading every row's cells of a column
    QVariantList m_params;
    QString m_blockSql; // the cells of up to kBlockRows rows by their IDs
    std::vector<int> m_blobColumns;
    std::unordered_map<int, Block> m_blocks;
    std::unordered_set<int> m_kept;
    quint64 m_clock = 0;
    int m_lastNumber = -1;
    Block* m_last = nullptr;
};
