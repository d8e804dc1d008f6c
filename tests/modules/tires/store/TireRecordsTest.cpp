// The tire operations: each writes the tire's row and one history row in one transaction, a
// refusal writes nothing, the dismount measures from the tire's last mount, and two
// installations cannot both take one tire or one position.
#include "data/DataModule.h"
#include "modules/tires/store/TireRecords.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using TireRecords::Kind;
using TireRecords::Outcome;

const QString carA = QStringLiteral("O'Neil's van");
const QString carB = QStringLiteral("Truck B");
// Every operation built by op() names this one tire. A test that needs another tire overrides
// tireId on the returned operation.
const QString tire = QStringLiteral("TIR_1");
// A fixed clock is passed as Operation::now and to updateMileage, so written timestamps do not
// depend on when the test runs.
const QDateTime moment(QDate(2024, 5, 2), QTime(9, 30));

class TireRecordsTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary database opened through DataModule, with two vehicles and
    // one unmounted tire. m_tireRow keeps that tire's row id, which updateMileage takes instead of
    // TIREID.
    void SetUp() override
    {
        m_dm.open(m_db.path());
        Builders::addVehicle(c(), {.idName = carA});
        Builders::addVehicle(c(), {.idName = carB});
        m_tireRow = Builders::addTire(c(), {.tireId = tire});
    }

    Connection& c() { return m_dm.connection(); }

    // Builds an operation on the shared tire with fixed text, date, user and clock. position
    // defaults to 0 for the kinds called here without one, such as Dismount, Inspection and
    // Repair.
    static TireRecords::Operation op(Kind kind, const QString& vehicle, double odometer, int position = 0)
    {
        TireRecords::Operation o;
        o.kind = kind;
        o.tireId = tire;
        o.vehicle = vehicle;
        o.position = position;
        o.text = QStringLiteral("op");
        o.date = QDate(2024, 5, 2);
        o.odometer = odometer;
        o.user = QStringLiteral("admin");
        o.now = moment;
        return o;
    }
    // Keeps only the outcome. Tests that also need the returned mileage call perform directly.
    Outcome run(const TireRecords::Operation& o) { return TireRecords::perform(c(), o).outcome; }
    // Counts every history row. A refused or failed operation must leave this count unchanged.
    int tracks() { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM TIRETRACK")).toInt(); }
    // Reads one column of the shared tire's row. The column name is pasted into the SQL, so only
    // the fixed literals used in these tests are passed.
    QVariant tireValue(const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM TIRES WHERE TIREID = ?").arg(QLatin1String(column)), {tire});
    }
    // Reads a column of the newest history row, meaning the one with the highest ID.
    QVariant lastTrack(const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM TIRETRACK ORDER BY ID DESC LIMIT 1").arg(QLatin1String(column)));
    }

    TempDatabase m_db;
    DataModule m_dm;
    qint64 m_tireRow = 0;
};

// A mount sets the tire's vehicle, position and MOUNTED flag and writes exactly one MOUNT row with
// its odometer. The columns used by other kinds (cost, tread, pressure, people, mileage and the
// trip link) stay NULL.
TEST_F(TireRecordsTest, MountHoldsVehicleAndPositionWithOneMountRow)
{
    ASSERT_EQ(run(op(Kind::Mount, carA, 10000, 4)), Outcome::Done);
    EXPECT_EQ(tireValue("VEHICLE").toString(), carA);
    EXPECT_EQ(tireValue("POSITION").toInt(), 4);
    EXPECT_EQ(tireValue("MOUNTED").toInt(), 1);
    EXPECT_EQ(tracks(), 1);
    EXPECT_EQ(lastTrack("MOUNT").toInt(), 1);
    EXPECT_EQ(lastTrack("ODOMETER").toDouble(), 10000);
    for (const char* column : {"COST", "TREAD", "PRESSURE", "TECHNICIAN", "GARAGE", "MILEAGE", "MID", "SID"})
        EXPECT_TRUE(lastTrack(column).isNull()) << column;
}

// The dismount mileage is the dismount odometer minus the mount odometer. 11000 after a mount at
// 10000 gives 1000, an equal reading gives 0, and 9000 is refused as BelowMount.
TEST_F(TireRecordsTest, DismountMileageFromTheMountOdometer)
{
    struct Case {
        double odometer;
        Outcome outcome;
        double mileage;
    };
    for (const Case& k : {Case{11000, Outcome::Done, 1000}, Case{10000, Outcome::Done, 0}, Case{9000, Outcome::BelowMount, 0}}) {
        // Each case first clears the history and unmounts the tire, so every mount at 10000 starts
        // from the same state.
        c().exec(QStringLiteral("DELETE FROM TIRETRACK"));
        c().exec(QStringLiteral("UPDATE TIRES SET MOUNTED = 0, VEHICLE = NULL, POSITION = NULL"));
        ASSERT_EQ(run(op(Kind::Mount, carA, 10000, 4)), Outcome::Done);
        const TireRecords::Result r = TireRecords::perform(c(), op(Kind::Dismount, carA, k.odometer));
        EXPECT_EQ(r.outcome, k.outcome) << k.odometer;
        if (k.outcome == Outcome::Done) {
            EXPECT_EQ(lastTrack("MILEAGE").toDouble(), k.mileage);
            EXPECT_EQ(tireValue("MOUNTED").toInt(), 0);
            EXPECT_TRUE(tireValue("VEHICLE").isNull());
            EXPECT_TRUE(tireValue("POSITION").isNull());
        } else {
            // Nothing now, and no later operation writes the refused row.
            EXPECT_EQ(tracks(), 1);
            EXPECT_EQ(tireValue("MOUNTED").toInt(), 1);
            // The tire is still mounted after the refusal, so an inspection at 9500 succeeds.
            // Afterwards no DISMOUNT row exists: the refused dismount left nothing behind that a
            // later write could complete.
            ASSERT_EQ(run(op(Kind::Inspection, carA, 9500)), Outcome::Done);
            EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM TIRETRACK WHERE DISMOUNT = 1")).toInt(), 0);
        }
    }
}

// The dismount measures from the tire's latest mount, whichever vehicle it was on. carA runs
// 100000 to 110000, then carB mounts at 20000 and dismounts at 25000, giving 5000. updateMileage
// then adds both periods, 10000 + 5000 = 15000, and stores the sum in TIRES.MILEAGE.
TEST_F(TireRecordsTest, DismountMeasuresFromTheLastMountOnAnyVehicle)
{
    ASSERT_EQ(run(op(Kind::Mount, carA, 100000, 1)), Outcome::Done);
    ASSERT_EQ(run(op(Kind::Dismount, carA, 110000)), Outcome::Done);
    ASSERT_EQ(run(op(Kind::Mount, carB, 20000, 1)), Outcome::Done);
    const TireRecords::Result r = TireRecords::perform(c(), op(Kind::Dismount, carB, 25000));
    ASSERT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(*r.mileage, 5000);
    EXPECT_EQ(*TireRecords::updateMileage(c(), m_tireRow, QStringLiteral("admin"), moment), 15000);
    EXPECT_EQ(tireValue("MILEAGE").toDouble(), 15000);
}

TEST_F(TireRecordsTest, UpdateMileageSumsThePeriodsAndWritesOnlyMileageAndModifier)
{
    // A known CREATEDON and MILEAGE of 7 let the test check what updateMileage leaves alone.
    c().exec(QStringLiteral("UPDATE TIRES SET CREATEDBY = NULL, CREATEDON = '2020-01-01 00:00:00.000', MILEAGE = 7"));
    // With no dismount recorded, updateMileage returns an empty optional and writes nothing.
    EXPECT_FALSE(TireRecords::updateMileage(c(), m_tireRow, QStringLiteral("admin"), moment));
    EXPECT_EQ(tireValue("MILEAGE").toDouble(), 7); // no dismount yet: the stored mileage stays
    ASSERT_EQ(run(op(Kind::Mount, carA, 1000, 1)), Outcome::Done);
    ASSERT_EQ(run(op(Kind::Dismount, carA, 2000)), Outcome::Done);
    ASSERT_EQ(run(op(Kind::Mount, carA, 3000, 1)), Outcome::Done);
    ASSERT_EQ(run(op(Kind::Dismount, carA, 5500)), Outcome::Done);
    // Two periods: 2000 - 1000 = 1000 and 5500 - 3000 = 2500, for a total of 3500. Only MILEAGE
    // and MODIFIEDBY change; CREATEDON keeps its value.
    EXPECT_EQ(*TireRecords::updateMileage(c(), m_tireRow, QStringLiteral("admin"), moment), 3500);
    EXPECT_EQ(tireValue("MILEAGE").toDouble(), 3500);
    EXPECT_EQ(tireValue("CREATEDON").toString(), QStringLiteral("2020-01-01 00:00:00.000"));
    EXPECT_EQ(tireValue("MODIFIEDBY").toString(), QStringLiteral("admin"));
}

// An inspection given a trip writes the trip into SID, 9 into MID, and position 5, which it takes
// from the mount. A repair without a trip leaves both link columns NULL.
TEST_F(TireRecordsTest, InspectionWithATripCarriesItsLink)
{
    ASSERT_EQ(run(op(Kind::Mount, carA, 1000, 5)), Outcome::Done);
    TireRecords::Operation inspection = op(Kind::Inspection, carA, 1200);
    inspection.trip = 77;
    ASSERT_EQ(run(inspection), Outcome::Done);
    EXPECT_EQ(lastTrack("MID").toInt(), 9);
    EXPECT_EQ(lastTrack("SID").toInt(), 77);
    EXPECT_EQ(lastTrack("POSITION").toInt(), 5);
    EXPECT_EQ(lastTrack("INSPECTION").toInt(), 1);
    ASSERT_EQ(run(op(Kind::Repair, carA, 1300)), Outcome::Done);
    EXPECT_TRUE(lastTrack("MID").isNull());
    EXPECT_TRUE(lastTrack("SID").isNull());
    // The tire is not on the other vehicle: nothing written there.
    EXPECT_EQ(run(op(Kind::Other, carB, 1300)), Outcome::NotMounted);
    // The three rows are the mount, the inspection and the repair. The refused operation on carB
    // added none.
    EXPECT_EQ(tracks(), 3);
}

// PositionTaken counts only tires on the same vehicle at that position. Once the tire is on carB,
// mounting it anywhere is NotFree. An inactive tire is NotFree even though it is unmounted. Only
// the carB mount wrote a history row.
TEST_F(TireRecordsTest, MountRefusesATakenPositionOrATireNoLongerFree)
{
    // TIR_2 is placed directly on carA at position 4, without any history row.
    Builders::addTire(c(), {.tireId = QStringLiteral("TIR_2"), .vehicle = carA, .position = 4});
    EXPECT_EQ(run(op(Kind::Mount, carA, 1000, 4)), Outcome::PositionTaken);
    // Another vehicle's tire at that position does not count.
    EXPECT_EQ(run(op(Kind::Mount, carB, 1000, 4)), Outcome::Done);
    EXPECT_EQ(run(op(Kind::Mount, carA, 1000, 1)), Outcome::NotFree);
    Builders::addTire(c(), {.tireId = QStringLiteral("TIR_3"), .inactive = true});
    TireRecords::Operation inactive = op(Kind::Mount, carA, 1000, 1);
    inactive.tireId = QStringLiteral("TIR_3");
    EXPECT_EQ(run(inactive), Outcome::NotFree);
    EXPECT_EQ(tracks(), 1);
}

// A second Connection opened on the same database file sees the first one's committed writes. Its
// conflicting mount and dismount get the same refusals they would get on one connection, and the
// history ends with exactly one MOUNT and one DISMOUNT row.
TEST_F(TireRecordsTest, TwoInstallationsCannotBothMountOrDismount)
{
    Builders::addTire(c(), {.tireId = QStringLiteral("TIR_2")});
    Connection other(m_db.path());
    // Two tires at one position.
    TireRecords::Operation second = op(Kind::Mount, carA, 1000, 4);
    second.tireId = QStringLiteral("TIR_2");
    EXPECT_EQ(run(op(Kind::Mount, carA, 1000, 4)), Outcome::Done);
    EXPECT_EQ(TireRecords::perform(other, second).outcome, Outcome::PositionTaken);
    // One tire on two vehicles.
    EXPECT_EQ(TireRecords::perform(other, op(Kind::Mount, carB, 1000, 1)).outcome, Outcome::NotFree);
    // A second dismount finds the tire free already.
    EXPECT_EQ(run(op(Kind::Dismount, carA, 2000)), Outcome::Done);
    EXPECT_EQ(TireRecords::perform(other, op(Kind::Dismount, carA, 2000)).outcome, Outcome::NotMounted);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM TIRETRACK WHERE DISMOUNT = 1")).toInt(), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM TIRETRACK WHERE MOUNT = 1")).toInt(), 1);
}

// A trigger makes the update that clears MOUNTED fail after the dismount's history row has been
// written. perform throws, and the history row is gone as well, leaving only the mount row and the
// tire still mounted.
TEST_F(TireRecordsTest, AFailureAfterTheDismountRowWritesNothing)
{
    ASSERT_EQ(run(op(Kind::Mount, carA, 1000, 4)), Outcome::Done);
    // RAISE(ABORT) fires only when an update sets MOUNTED to 0. The earlier mount, which set
    // MOUNTED to 1, is unaffected.
    c().exec(QStringLiteral("CREATE TRIGGER fail_free BEFORE UPDATE OF MOUNTED ON TIRES WHEN NEW.MOUNTED = 0 "
                            "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    EXPECT_ANY_THROW(TireRecords::perform(c(), op(Kind::Dismount, carA, 2000)));
    EXPECT_EQ(tracks(), 1);
    EXPECT_EQ(tireValue("MOUNTED").toInt(), 1);
}

// A vehicle with no tires gives an empty set. Otherwise the result holds the positions of tires
// whose VEHICLE is that vehicle; carB's tire at position 4 is not counted for carA.
TEST_F(TireRecordsTest, OccupiedPositionsAreTheVehiclesOwnTires)
{
    EXPECT_EQ(TireRecords::occupiedPositions(c(), carA), QSet<int>{});
    // Only the vehicle's own tires hold its positions.
    Builders::addTire(c(), {.tireId = QStringLiteral("TIR_2"), .vehicle = carB, .position = 4});
    Builders::addTire(c(), {.tireId = QStringLiteral("TIR_3"), .vehicle = carA, .position = 5});
    EXPECT_EQ(TireRecords::occupiedPositions(c(), carA), QSet<int>{5});
}

// tripChoices returns the trips ordered by name. With the open flag set, it drops the trip with
// CLOSED = 1 but keeps both CLOSED = 0 and an unset CLOSED. Each choice carries the trip's
// DATEFROM and its row ID.
TEST_F(TireRecordsTest, TripChoicesByNameAllOrOpen)
{
    Builders::insertRow(c(), QStringLiteral("TRIP"), {{"TRIPID", "T1"}, {"NAME", "rome"}, {"DATEFROM", "2024-05-02"}});
    Builders::insertRow(c(), QStringLiteral("TRIP"), {{"TRIPID", "T2"}, {"NAME", "Berlin"}, {"CLOSED", 1}});
    Builders::insertRow(c(), QStringLiteral("TRIP"), {{"TRIPID", "T3"}, {"NAME", "Athens"}, {"CLOSED", 0}});
    const auto names = [](const QList<TireRecords::TripChoice>& trips) {
        QStringList n;
        for (const TireRecords::TripChoice& t : trips)
            n << t.name;
        return n;
    };
    EXPECT_EQ(names(TireRecords::tripChoices(c(), false)), (QStringList{"Athens", "Berlin", "rome"}));
    const QList<TireRecords::TripChoice> open = TireRecords::tripChoices(c(), true);
    ASSERT_EQ(names(open), (QStringList{"Athens", "rome"}));
    EXPECT_EQ(open.at(1).dateFrom, QStringLiteral("2024-05-02"));
    // id is the row's numeric ID column, not the TRIPID text.
    EXPECT_EQ(open.at(1).id, c().scalar(QStringLiteral("SELECT ID FROM TRIP WHERE TRIPID = 'T1'")).toLongLong());
}

// One typedDistance case: the two typed odometers, the decimal separator, and the expected text,
// or nullopt when no result is expected.
struct DistanceCase {
    const char* start;
    const char* end;
    QChar separator;
    std::optional<QString> expected;
};

// An empty odometer on either side gives "0". The separator is used both to read the input and to
// write the result: 1000,5 to 1200 gives 199,5. An end below the start gives a negative
// difference. Text that is not a number gives no result.
TEST(TireRecordsDistance, TypedOdometersGiveThePlainDifference)
{
    const DistanceCase cases[] = {
        {"", "1200", QLatin1Char('.'), QStringLiteral("0")},
        {"1000", "", QLatin1Char('.'), QStringLiteral("0")},
        {"1000.5", "1200", QLatin1Char('.'), QStringLiteral("199.5")},
        {"1000,5", "1200", QLatin1Char(','), QStringLiteral("199,5")},
        {"1200", "1000", QLatin1Char('.'), QStringLiteral("-200")},
        {"12x", "1200", QLatin1Char('.'), std::nullopt},
    };
    for (const DistanceCase& c : cases)
        EXPECT_EQ(TireRecords::typedDistance(QLatin1String(c.start), QLatin1String(c.end), c.separator), c.expected)
            << c.start << " " << c.end;
}

} // namespace
