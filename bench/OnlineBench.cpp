// The online data on the fleet database (200,000 fill-ups and 200,000 expenses): a records
// file of 20,000 lines decoded and read, and Check of 1,000 downloaded records (fill-ups,
// expenses and services) against the database, beside the same look-ups as one plain loop of
// prepared sqlite3 statements.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/Connection.h"
#include "exchange/OnlineRecords.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <stdexcept>

namespace {

// Builds a header of 12 columns and records numbered 1 to lines; the kind cycles by i % 3, so
// record 1 is an expense, 2 a maintenance and 3 a fuel record, and the note is quoted because it
// holds a comma.
QByteArray recordsFile(int lines)
{
    QByteArray body = "id,user,date,fueltype,odometer,vehicle,quantity,cost,full,note,kind,name\r\n";
    const char* kinds[] = {"fuel", "expense", "maintenance"};
    for (int i = 1; i <= lines; ++i)
        body += QByteArray::number(i) + ",alice,2024-05-06 10:20:30,Diesel," + QByteArray::number(10000 + i)
                + ",VEH-0001,40.5,61.25,1,\"Caf\xe9 \x80, stop " + QByteArray::number(i) + "\"," + kinds[i % 3]
                + ",Name\r\n";
    return body;
}

} // namespace

TROVADEX_BENCH(OnlineDataReadAndCheck)
{
    const QByteArray body = recordsFile(20000);
    printFigure(QStringLiteral("records file"), double(body.size()) / 1024.0, "KiB");
    // Inside the timing, a file that readFile refuses ends the bench with an exception instead of
    // being timed.
    printTiming(QStringLiteral("20,000 records decoded and read"), timed([&] {
                    if (!OnlineRecords::readFile(body))
                        throw std::runtime_error("the records file was refused");
                }));

    QTemporaryDir dir;
    const QString file = fleetCopy(FleetSize(), dir.path(), QStringLiteral("online-bench.db3"));
    {
        // As the schema upgrade gives an older file the index set.
        Connection c(file);
        // Fill-ups whose ID is a multiple of 3 up to 3000 get MID 37 and SID equal to their ID,
        // which is 1000 rows, so SIDs 3, 6 and so on up to 3000 exist in FUEL.
        c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_FUEL_MID_SID ON FUEL (MID, SID)"));
        c.exec(QStringLiteral("UPDATE FUEL SET MID = 37, SID = ID WHERE ID <= 3000 AND ID % 3 = 0"));
    }
    const auto rows = *OnlineRecords::readFile(recordsFile(1000));
    Connection connection(file);
    int taken = 0;
    const Timing check = timed([&] {
        // The counter is reset at each timed run, so the value printed comes from one pass only.
        taken = 0;
        // Row 0 is skipped and each later row is checked.
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const auto target = OnlineRecords::targetOf(rows.at(r).value(OnlineRecords::Kind));
            const auto number = OnlineRecords::recordNumber(rows.at(r).value(OnlineRecords::RecordNumber));
            // A row counts only if its kind maps to a table, its record number parses and the
            // check finds it taken over.
            if (target && number && OnlineRecords::takenOver(connection, target->table, *number))
                ++taken;
        }
    });

    sqlite3* raw = nullptr;
    // The floor opens its own read-only connection.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the fleet copy");
    const char* tables[] = {"FUEL", "EXPENSE", "SERVICE"};
    sqlite3_stmt* statements[3] = {};
    // One statement per table, prepared once, outside the timing.
    for (int t = 0; t < 3; ++t)
        sqlite3_prepare_v2(raw, (QByteArray("SELECT ID FROM ") + tables[t] + " WHERE MID = 37 AND SID = ? LIMIT 1").constData(),
                           -1, &statements[t], nullptr);
    const Timing floor = timed([&] {
        for (int i = 1; i <= 1000; ++i) {
            // i % 3 picks the table, so 1 goes to EXPENSE, 2 to SERVICE and 3 to FUEL, and i is
            // bound as the SID; only the lookup is timed and its result is not read.
            sqlite3_stmt* s = statements[i % 3];
            sqlite3_bind_int64(s, 1, i);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
    });
    for (sqlite3_stmt* s : statements)
        sqlite3_finalize(s);
    sqlite3_close(raw);
    printTiming(QStringLiteral("Check of 1,000 records"), check, &floor);
    printFigure(QStringLiteral("records found taken over"), taken, "");
}
