// "Check" of the recurring used parts on a large fleet with 400,000 used-part rows: the bound
// statement read into qryAdHocNoConn, beside the sqlite3 shell running the same statement.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "modules/parts/store/RecurringParts.h"

#include <cstdio>
#include <stdexcept>

TROVADEX_BENCH(RecurringPartsCheck)
{
    FleetSize size;
    size.services = 100000;
    size.serviceLines = 4;
    const QString file = fleetDatabase(size);
    DataModule dm;
    dm.open(file);
    // Every service of the last ten years counts, as the busiest check would.
    const QDate today =
        QDate::fromString(dm.connection().scalar(QStringLiteral("SELECT MAX(DATE(\"DATE\")) FROM SERVICE")).toString(),
                          Qt::ISODate);
    const auto st = RecurringParts::statement(today, 3650, 5, QString());
    Dataset* rows = nullptr;
    const Timing check = timed([&] { rows = &dm.reopen(QStringLiteral("qryAdHocNoConn"), st.sql, st.params); });
    if (!rows || rows->rowCount() < 1)
        throw std::runtime_error("the check lists no recurring part");
    std::printf("  %d used-part rows, %d recurring parts\n",
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM PARTUSED")).toInt(), rows->rowCount());
    QString inlined = st.sql;
    inlined.replace(inlined.indexOf(QLatin1Char('?')), 1, QStringLiteral("'%1'").arg(st.params.at(0).toString()));
    inlined.replace(inlined.indexOf(QLatin1Char('?')), 1, st.params.at(1).toString());
    const Timing cli = sqliteCliSeconds(file, inlined);
    printTiming(QStringLiteral("sqlite3 running the check's statement > /dev/null"), cli);
    printTiming(QStringLiteral("Recurring parts: Check (target <= 1.5x sqlite3)"), check, nullptr, &cli);
}
