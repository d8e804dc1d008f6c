// Reading the fleet database through the data module, beside the sqlite3 command line
// printing the same rows.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/DataModule.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

QStringList startUpOrder()
{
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

TROVADEX_BENCH(DatasetLoad)
{
    const QString file = fleetDatabase();
    const double cli = sqliteCliSeconds(file, QStringLiteral("SELECT * FROM FUEL"));

    DataModule dm;
    dm.open(file);
    Dataset& fuel = dm.dataset(QStringLiteral("tblFuel"));
    // Memory first, while no freed memory can be reused.
    const qint64 before = residentBytes();
    const double first = bestSeconds([&] { fuel.open(); }, 1);
    const double bytes = double(residentBytes() - before);
    const double cells = double(fuel.rowCount()) * fuel.columnCount();
    const double load = std::min(first, bestSeconds([&] {
        fuel.close();
        fuel.open();
    }, 2));

    std::printf("  tblFuel: %d rows x %d columns\n", fuel.rowCount(), fuel.columnCount());
    printFigure(QStringLiteral("sqlite3 \"SELECT * FROM FUEL\" > /dev/null"), cli * 1000, "ms");
    printFigure(QStringLiteral("Dataset open of tblFuel"), load * 1000, "ms");
    printFigure(QStringLiteral("ratio Dataset / sqlite3 (target <= 2)"), load / cli, "x");
    printFigure(QStringLiteral("memory per cell (target <= 100)"), bytes / cells, "bytes");

    const int column = fuel.column(QStringLiteral("COST"));
    const double sort = bestSeconds([&] { fuel.setSort({{QStringLiteral("VEHICLEID")}, {QStringLiteral("DATE"), Qt::DescendingOrder}}); }, 1);
    const double filter = bestSeconds([&] {
        fuel.setFilter([column](const Dataset::RowView& row) { return row.number(column) > 80; });
    }, 1);
    printFigure(QStringLiteral("sort by VEHICLEID, DATE desc"), sort * 1000, "ms");
    printFigure(QStringLiteral("filter by a predicate"), filter * 1000, "ms");
}

TROVADEX_BENCH(DataModuleOpen)
{
    const QString file = fleetDatabase();
    const QStringList names = startUpOrder();

    DataModule lazy;
    const double startUp = bestSeconds([&] {
        lazy.open(file);
        lazy.openDatasets();
    }, 1);

    DataModule dm;
    dm.open(file);
    dm.openDatasets();
    const qint64 before = residentBytes();
    const double all = bestSeconds([&] {
        for (const QString& name : names)
            dm.dataset(name);
    }, 1);
    const double bytes = double(residentBytes() - before);

    QStringList statements;
    for (const QString& name : names)
        statements << dm.dataset(name).statement();
    const double cli = sqliteCliSeconds(file, statements.join(QLatin1Char(';')));

    printFigure(QStringLiteral("DataModule open + start-up (datasets read on use)"), startUp * 1000, "ms");
    printFigure(QStringLiteral("sqlite3 with all %1 start-up statements").arg(names.size()), cli * 1000, "ms");
    printFigure(QStringLiteral("DataModule with all %1 start-up datasets read").arg(names.size()), all * 1000, "ms");
    printFigure(QStringLiteral("ratio DataModule / sqlite3"), all / cli, "x");
    printFigure(QStringLiteral("memory of all datasets"), bytes / 1e6, "MB");
    const double refresh = bestSeconds([&] { dm.RefreshAll(); }, 1);
    printFigure(QStringLiteral("RefreshAll with all datasets read"), refresh * 1000, "ms");
}
