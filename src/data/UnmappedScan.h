#pragma once
// A read that walks a large part of an index or table (the million keys of a vehicle's rows, a
// sum over every fill-up of a fuel type): while an UnmappedScan lives, the connection reads the
// file's pages through SQLite's own page cache (of a bounded size) instead of its memory map,
// and the map is let go. The kernel maps every page of the file around each page touched
// through the map, so such a read would leave the whole mapped part of the file in the
// process's memory; reads of a few rows afterwards map again only what they touch.
#include <QString>
#include <QVariantList>

struct sqlite3;

class UnmappedScan {
public:
    explicit UnmappedScan(sqlite3* db);
    // Whether the statement gives more than `rows` rows (it is read up to one more than that,
    // through the map): a scan of fewer keeps the map. In a small file (up to 128 MiB) the map
    // is kept whatever the scan, and the rows are not counted.
    static bool exceeds(sqlite3* db, const QString& sql, const QVariantList& params, int rows);
    ~UnmappedScan();
    UnmappedScan(const UnmappedScan&) = delete;
    UnmappedScan& operator=(const UnmappedScan&) = delete;

private:
    sqlite3* m_db;
    long long m_limit = -1; // the map's size limit before, restored at the end
};
