// Reading the fleet database through the data module, beside the sqlite3 command line
// printing the same rows.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/DataModule.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

QStringList startUpOrder()
{
    // Keeps the datasets with a positive startOrder and sorts them ascending; orders 3, 1, 2 give
    // the names in order 1, 2, 3. Equal orders come out in no set order, since std::sort is not
    // stable.
    std::vector<DataModule::DatasetInfo> infos;
    for (const auto& info : DataModule::datasetTable()) {
        if (info.startOrder > 0)
            infos.push_back(info);
    }
    std::sort(infos.begin(), infos.end(), [](const auto& a, const auto& b) { return a.startOrder < b.startOrder; });
    QStringList names;
    for (const auto& info : infos)
        names << QString::fromLatin1(info.name);
    return names;
}

} // namespace

namespace {

// tblFuel of a fleet with this many fill-ups: its load beside the reading floor, the memory
// its rows take (as the dataset counts it and as the heap grew), sort and filter.
void fuelLoad(int fillUps, bool viewToo)
{
    FleetSize size;
    size.fillUps = fillUps;
    if (fillUps > 200000)
        size.expenses = 1000; // only FUEL is read here
    const QString file = fleetDatabase(size);
    const QString sql = QStringLiteral("SELECT * FROM FUEL");
    const Timing floor = rawReadSeconds(file, sql);
    const Timing bare = rawReadSeconds(file, sql, Floor::Bare);
    const Timing cli = sqliteCliSeconds(file, sql);

    DataModule dm;
    dm.open(file);
    Dataset& fuel = dm.dataset(QStringLiteral("tblFuel"));
    // This first open happens outside the timing and provides the counts. The timed runs close and
    // reopen, so each one measures a full load of the table.
    fuel.open();
    // Rows times columns: 200000 rows of 10 columns are 2,000,000 cells, and 12 MB counted over
    // them prints 6 bytes per cell.
    const double cells = double(fuel.rowCount()) * fuel.columnCount();
    const double counted = double(fuel.snapshotBytes());
    const Timing load = timed([&] {
        fuel.close();
        fuel.open();
    });

    std::printf("  tblFuel: %d rows x %d columns\n", fuel.rowCount(), fuel.columnCount());
    printTiming(QStringLiteral("C loop, the program's pragmas (the floor)"), floor);
    printTiming(QStringLiteral("C loop, bare"), bare);
    printTiming(QStringLiteral("sqlite3 \"SELECT * FROM FUEL\" > /dev/null"), cli);
    printTiming(QStringLiteral("Dataset open of tblFuel (target <= 1.2x C loop)"), load, &floor, &cli, &bare);
    printFigure(QStringLiteral("bytes per cell, counted by the dataset (target <= 6)"), counted / cells, "bytes");
    printFigure(QStringLiteral("rows in memory"), counted / 1e6, "MB");
    if (!viewToo)
        return;
    // Looked up once and captured by value, so the predicate does no name lookup per row.
    const int column = fuel.column(QStringLiteral("COST"));
    printTiming(QStringLiteral("sort by VEHICLEID, DATE desc"), timed([&] {
        // Clearing first makes every run start from an unsorted dataset.
        fuel.clearSort();
        fuel.setSort({{QStringLiteral("VEHICLEID")}, {QStringLiteral("DATE"), Qt::DescendingOrder}});
    }));
    printTiming(QStringLiteral("filter by a predicate"), timed([&] {
        fuel.clearFilter();
        // Keeps rows whose COST is above 80.
        fuel.setFilter([column](const Dataset::RowView& row) { return row.number(column) > 80; });
    }));
}

} // namespace

TROVADEX_BENCH(DatasetLoad)
{
    // 200000 fill-ups, with sort and filter timed too.
    fuelLoad(200000, true);
}

TROVADEX_BENCH(DatasetLoadMillion)
{
    // A million fill-ups, load and memory only.
    fuelLoad(1000000, false);
}

TROVADEX_BENCH(DataModuleOpen)
{
    const QString file = fleetDatabase();
    const QStringList names = startUpOrder();

    const Timing startUp = timed([&] {
        // A new DataModule per run, so each run covers opening the file and start-up with no
        // dataset read.
        DataModule lazy;
        lazy.open(file);
        lazy.openDatasets();
    });

    DataModule dm;
    dm.open(file);
    dm.openDatasets();
    QElapsedTimer t;
    t.start();
    // Asking for each start-up dataset by name, in start-up order, is what triggers its first
    // read, so this loop is the timed work.
    for (const QString& name : names)
        dm.dataset(name);
    const Timing all = timingOf({double(t.nsecsElapsed()) / 1e9}); // the first read only: later ones share rows
    double bytes = 0;
    for (const QString& name : names)
        bytes += double(dm.dataset(name).snapshotBytes()); // rows shared by datasets count once per dataset

    QStringList statements;
    for (const QString& name : names)
        statements << dm.dataset(name).statement();
    // The statements that the datasets run, joined into one shell run as the comparison for the
    // first read.
    const Timing cli = sqliteCliSeconds(file, statements.join(QLatin1Char(';')));

    printTiming(QStringLiteral("DataModule open + start-up (datasets read on use)"), startUp);
    printTiming(QStringLiteral("sqlite3 with all %1 start-up statements").arg(names.size()), cli);
    printTiming(QStringLiteral("DataModule with all %1 start-up datasets read (one run)").arg(names.size()), all,
                nullptr, &cli);
    printFigure(QStringLiteral("rows of all datasets, counted by the datasets"), bytes / 1e6, "MB");
    // Timed after every dataset has been read, so each refresh rereads them all.
    printTiming(QStringLiteral("RefreshAll with all datasets read"), timed([&] { dm.RefreshAll(); }));
}
