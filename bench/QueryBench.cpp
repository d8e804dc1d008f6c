// The query maker, report and search pages over the generated fleet: the condition's distinct
// values, a grouped statistics query through the reading gate, and a search, each beside the
// same statement read by the C floor.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/DataModule.h"
#include "modules/reports/store/QueryMaker.h"
#include "data/ReadOnlyStatement.h"
#include "modules/reports/store/TableSearch.h"

#include <cstdio>
#include <stdexcept>

// A missing id among the distinct values means the comparison would time nothing, so the bench
// stops there.
TROVADEX_BENCH(QueryPages)
{
    const QString file = fleetDatabase();
    BenchSession session(QStringLiteral("VEH-0001"));
    DataModule dm;
    dm.open(file);
    dm.openDatasets();
    Connection& c = dm.connection();

    QStringList values;
    const Timing distinct = timed([&] { values = QueryMaker::distinctValues(c, QStringLiteral("FUEL"), QStringLiteral("VEHICLEID")); });
    if (values.isEmpty())
        throw std::runtime_error("no distinct values");
    // The floor groups by VEHICLEID and orders the groups by their first rowid, so values come
    // back in first-seen order, at most 1000 of them, each cast to text.
    const Timing distinctFloor = rawReadSeconds(
        file, QStringLiteral("SELECT CAST(\"VEHICLEID\" AS TEXT) FROM \"FUEL\" WHERE \"VEHICLEID\" IS NOT NULL "
                             "GROUP BY \"VEHICLEID\" ORDER BY MIN(rowid) LIMIT 1000"));

    QueryMaker::Choice choice;
    choice.module = QStringLiteral("FUEL");
    choice.x = QStringLiteral("DATE");
    choice.y = QStringLiteral("COST");
    choice.math2 = QStringLiteral("SUM");
    choice.group = QStringLiteral("DATE");
    choice.order = QStringLiteral("DATE");
    // The choice asks for SUM of COST against DATE, grouped and ordered by DATE. Its built lines
    // are joined into one statement, so the gate and the C floor run the same text.
    const QString grouped = QueryMaker::build(c, choice).lines.join(QLatin1Char('\n'));
    const Timing test = timed([&] {
        // A non-empty result from reopen is taken as a refusal. The bench throws there, so the
        // timing never measures a refused statement.
        if (!ReadOnlyStatement::reopen(dm, QStringLiteral("tblStatistics"), grouped).isEmpty())
            throw std::runtime_error("the grouped query was refused");
    });
    const Timing groupedFloor = rawReadSeconds(file, grouped);

    const TableSearch::Statement search = TableSearch::build(c, QStringLiteral("FUEL"), QStringLiteral("VEHICLEID"),
                                                             QStringLiteral("="), QStringLiteral("VEH-0001"), false);
    const Timing found = timed([&] {
        if (!ReadOnlyStatement::reopen(dm, QStringLiteral("qryAdHocNoConn"), search.sql, search.params).isEmpty())
            throw std::runtime_error("the search was refused");
    });
    // The floor is given search.shown rather than the parameterised search.sql, because
    // rawReadSeconds is only ever handed statement text and no bound values.
    const Timing searchFloor = rawReadSeconds(file, search.shown);

    // The two dataset row counts are the ones the timed reopen calls filled, so they report what
    // the last measured run produced.
    std::printf("  %d fill-ups, %d distinct vehicles, %d dates, %d rows found\n",
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt(), int(values.size()),
                dm.dataset(QStringLiteral("tblStatistics")).rowCount(),
                dm.dataset(QStringLiteral("qryAdHocNoConn")).rowCount());
    printTiming(QStringLiteral("condition values of FUEL.VEHICLEID"), distinct, &distinctFloor);
    printTiming(QStringLiteral("Test: SUM(COST) by DATE through the gate"), test, &groupedFloor);
    printTiming(QStringLiteral("Search: FUEL.VEHICLEID = VEH-0001"), found, &searchFloor);
}
