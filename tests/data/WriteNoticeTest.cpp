// The data helpers that write with their own statements are heard with the tables and vehicles
// they wrote, once per committed operation, and not at all when they wrote nothing; none of
// them says what it wrote.
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/Odometer.h"
#include "data/OriginService.h"
#include "data/StoredFile.h"
#include "data/RecordNumber.h"
#include "modules/dashboard/store/UpdateReminder.h"
#include "data/FuelAverage.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Runs each data helper that writes with its own statements against a fresh temporary database
// opened by DataModule, and listens to DataModule::committed only during that helper's call. Each
// WriteCase carries an optional setup, the write and the tables it must announce; the van's
// vehicle row and the setup are written before the listener connects, so they are never counted. A
// case with an empty set passes only if nothing is heard. Any other case needs exactly one notice
// whose tables equal the set and whose non-SETTINGS tables each name the van.
const QString noticeVan = QStringLiteral("Van");
const QDate noticeDay(2024, 6, 1);

// A case's name serves as both its gtest name and its printed value; before may be null, but write
// may not, since the test calls it unchecked.
struct WriteCase {
    const char* name;
    std::function<void(Connection&)> before; // not listened to
    std::function<void(Connection&)> write;
    QSet<QString> announced;                // empty: no notice at all
};

// gtest uses this overload to print a failing parameter, so the case shows by its name rather than
// as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << c.name;
}

FuelAverageSettings petrolPer100()
{
    FuelAverageSettings s;
    s.method = 2;
    s.mask = DecimalMask(QStringLiteral("0.00"));
    s.fuelType1 = QStringLiteral("Petrol");
    return s;
}

// Two fills of the van, at 1000 and 1500 on the odometer, give the averaging cases rows to compute
// from.
void twoFills(Connection& c)
{
    Builders::addFill(c, {.vehicle = noticeVan, .odometer = 1000});
    Builders::addFill(c, {.vehicle = noticeVan, .odometer = 1500});
}

void datedReminder(Connection& c)
{
    // Runs from five days before noticeDay to five after, 2024-05-27 to 2024-06-06, so the day
    // UpdateReminder::run is given falls inside the span.
    Builders::addReminder(c, {.vehicle = noticeVan, .startDate = noticeDay.addDays(-5), .endDate = noticeDay.addDays(5)});
}

void recordCounterAt41(Connection& c)
{
    // Clearing any RECORDID row first leaves exactly one, at 41, whatever the fresh database held.
    c.exec(QStringLiteral("DELETE FROM SETTINGS WHERE PARAMETER = 'RECORDID'"));
    c.exec(QStringLiteral("INSERT INTO SETTINGS (PARAMETER, VALUE) VALUES ('RECORDID', '41')"));
}

const OdoStamp noticeStamp{QStringLiteral("admin"), QDateTime(noticeDay, QTime(9, 0))};

class WriteNotice : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteNotice, OneNoticeWithTheWrittenTables)
{
    const WriteCase& c = GetParam();
    TempDatabase db;
    DataModule dm;
    dm.open(db.path());
    Connection& conn = dm.connection();
    Builders::addVehicle(conn, {.idName = noticeVan});
    if (c.before)
        c.before(conn);

    // heard is declared before listener, so listener, the connection's context object, is
    // destroyed first and the lambda never outlives the vector it fills.
    std::vector<CommitNotice> heard;
    QObject listener;
    // Connecting only now keeps the vehicle row and the case's setup out of heard.
    QObject::connect(&dm, &DataModule::committed, &listener, [&](const CommitNotice& n) { heard.push_back(n); });
    c.write(conn);
    if (c.announced.isEmpty()) {
        EXPECT_TRUE(heard.empty());
    } else {
        // ASSERT ends the test here, so heard[0] is never read from an empty vector.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].tables(), c.announced);
        // Each of these tables names the vehicle the helper wrote for.
        for (const QString& table : c.announced) {
            // drawRecordCounter is given no vehicle, so a SETTINGS entry is not checked for one.
            if (table != QLatin1String("SETTINGS")) {
                EXPECT_EQ(heard[0].table(table)->vehicles, QSet<QString>{noticeVan}) << table.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Helpers, WriteNotice,
    ::testing::Values(
        WriteCase{"ReadingAdded", nullptr,
                  [](Connection& c) { Odometer::addReading(c, noticeVan, 1000, QStringLiteral("Fuel"), noticeStamp); },
                  {QStringLiteral("ODOREADING")}},
        WriteCase{"ReadingHandedOver", nullptr,
                  [](Connection& c) { Odometer::OdoReading(c, noticeVan, 1200, QStringLiteral("Fuel"), noticeStamp); },
                  {QStringLiteral("ODOREADING")}},
        WriteCase{"ReadingsOfAVehicleDeleted",
                  [](Connection& c) { Builders::addReading(c, {.vehicle = noticeVan, .odometer = 900}); },
                  [](Connection& c) { Odometer::deleteVehicleReadings(c, noticeVan); }, {QStringLiteral("ODOREADING")}},
        WriteCase{"NoReadingsToDelete", nullptr, [](Connection& c) { Odometer::deleteVehicleReadings(c, noticeVan); }, {}},
        WriteCase{"RecordNumberDrawn", recordCounterAt41, [](Connection& c) { drawRecordCounter(c); },
                  {QStringLiteral("SETTINGS")}},
        WriteCase{"ReminderStatesWritten", datedReminder, [](Connection& c) { UpdateReminder::run(c, noticeDay); },
                  {QStringLiteral("REMINDER")}},
        WriteCase{"ReminderStatesAlreadyCurrent",
                  [](Connection& c) {
                      datedReminder(c);
                      // Running once during setup brings the reminder states up to date, so the
                      // listened run has nothing to write; the fill-up case below works the same
                      // way.
                      UpdateReminder::run(c, noticeDay);
                  },
                  [](Connection& c) { UpdateReminder::run(c, noticeDay); }, {}},
        WriteCase{"FillUpFiguresRewritten", twoFills, [](Connection& c) { FuelAverage::run(c, noticeVan, petrolPer100()); },
                  {QStringLiteral("FUEL")}},
        WriteCase{"FillUpFiguresAlreadyCurrent",
                  [](Connection& c) {
                      twoFills(c);
                      FuelAverage::run(c, noticeVan, petrolPer100());
                  },
                  [](Connection& c) { FuelAverage::run(c, noticeVan, petrolPer100()); }, {}},
        WriteCase{"ServiceOfAnOrigin", nullptr,
                  [](Connection& c) {
                      // The VEHICLEID field ties the new service row to the van, which the SERVICE
                      // entry must then name.
                      OriginService::insert(c, {16, 1}, {{"VEHICLEID", noticeVan}}, QStringLiteral("admin"), noticeStamp.now);
                  },
                  {QStringLiteral("SERVICE")}},
        WriteCase{"FileKeptInARow", [](Connection& c) { Builders::addDocument(c, {.vehicle = noticeVan}); },
                  [](Connection& c) {
                      // The highest DOCUMENT id is the row the setup just added, the one the file
                      // is kept in.
                      const qint64 id = c.scalar(QStringLiteral("SELECT MAX(ID) FROM DOCUMENT")).toLongLong();
                      StoredFile::write(c, {QStringLiteral("DOCUMENT"), QStringLiteral("FILE"), QStringLiteral("PATH")},
                                        id, QByteArray("bytes"), QStringLiteral("/a.pdf"), QVariant());
                  },
                  {QStringLiteral("DOCUMENT")}}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

} // namespace
