// The odometer service: the hand-off rule, the repeat test of OdoReading, CalcOdo and the
// Delete All of one vehicle.
#include "data/Odometer.h"
#include "data/OdometerHandOff.h"
#include "strings/Catalogue.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QString van = QStringLiteral("O'Brien's van");
const QString other = QStringLiteral("Other car");
const OdoStamp stamp{QStringLiteral("admin"), QDateTime(QDate(2024, 5, 1), QTime(10, 0))};

class OdometerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Builders::addVehicle(db, {.idName = van, .purchaseOdometer = 20000});
        Builders::addVehicle(db, {.idName = other});
    }

    int readings(const QString& vehicle) const
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = ?"), {vehicle}).toInt();
    }

    TempDatabase file;
    Connection db{file.path()};
};

struct HandOffCase {
    const char* record;
    const char* last;
    bool readAll;
    bool expected;
};

TEST(OdometerHandOffTest, DecidesFromBothValuesAndTheReadAllSetting)
{
    const HandOffCase cases[] = {
        {"", "11000", true, false},        // record's odometer empty
        {"12000", "", true, false},        // last odometer empty
        {"", "", true, false},
        {"12000", "11000", false, true},   // greater
        {"11000,5", "11000", false, true}, // greater, typed with the decimal comma
        {"11000", "11000", false, false},  // equal
        {"11000", "11000", true, true},
        {"10000", "11000", false, false},  // smaller
        {"10000", "11000", true, true},
        {"abc", "11000", true, false},     // not a number counts as empty
    };
    for (const HandOffCase& c : cases) {
        const auto record = OdometerHandOff::value(QString::fromLatin1(c.record), QLatin1Char(','));
        const auto last = OdometerHandOff::value(QString::fromLatin1(c.last), QLatin1Char(','));
        EXPECT_EQ(OdometerHandOff::decide(record, last, c.readAll), c.expected)
            << c.record << " / " << c.last << " / readAll " << c.readAll;
    }
    // A stored number is taken as it is.
    EXPECT_EQ(OdometerHandOff::value(QVariant(12345.0), QLatin1Char(',')), 12345.0);
    EXPECT_FALSE(OdometerHandOff::value(QVariant(), QLatin1Char('.')));
}

TEST_F(OdometerTest, RepeatOfTheHighestReadingFromOneSourceIsStoredOnce)
{
    EXPECT_TRUE(Odometer::OdoReading(db, van, 12345, QStringLiteral("Fuel"), stamp));
    EXPECT_FALSE(Odometer::OdoReading(db, van, 12345, QStringLiteral("Fuel"), stamp));
    // The same value from another module is a reading of its own, and is not repeated either,
    // whichever of the two equal readings was stored first.
    EXPECT_TRUE(Odometer::OdoReading(db, van, 12345, QStringLiteral("Service"), stamp));
    EXPECT_FALSE(Odometer::OdoReading(db, van, 12345, QStringLiteral("Service"), stamp));
    EXPECT_FALSE(Odometer::OdoReading(db, van, 12345, QStringLiteral("Fuel"), stamp));
    EXPECT_EQ(readings(van), 2);

    // A lower value than the highest is stored when handed over, also from the same source.
    EXPECT_TRUE(Odometer::OdoReading(db, van, 12000, QStringLiteral("Fuel"), stamp));
    EXPECT_EQ(readings(van), 3);

    QSqlQuery row = db.exec(QStringLiteral("SELECT \"DATE\", CREATEDBY, CREATEDON FROM ODOREADING "
                                           "WHERE VEHICLEID = ? ORDER BY ID LIMIT 1"),
                            {van});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("admin"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("2024-05-01 10:00:00.000"));
}

TEST_F(OdometerTest, RepeatTestComparesNumbersOfTheVehiclesOwnReadings)
{
    Builders::addReading(db, {.vehicle = van, .odometer = 12345.0, .source = QStringLiteral("Fuel")});
    // The typed text "12345" is the stored 12345.0.
    EXPECT_FALSE(Odometer::handOff(db, van, QStringLiteral("12345"), 12000.0, true, QStringLiteral("Fuel"), stamp));
    EXPECT_FALSE(Odometer::handOff(db, van, QVariant(12345.0), 12000.0, true, QStringLiteral("Fuel"), stamp));
    EXPECT_EQ(readings(van), 1);

    // Another vehicle's highest reading does not count for this one.
    Builders::addReading(db, {.vehicle = other, .odometer = 50000, .source = QStringLiteral("Fuel")});
    EXPECT_TRUE(Odometer::OdoReading(db, van, 50000, QStringLiteral("Fuel"), stamp));
    EXPECT_EQ(readings(van), 2);
    EXPECT_EQ(readings(other), 1);
}

TEST_F(OdometerTest, HandOffJoinsTheCallersTransaction)
{
    {
        Transaction tx(db);
        EXPECT_TRUE(Odometer::handOff(db, van, QVariant(15000.0), 14000.0, false, QStringLiteral("Fuel"), stamp));
        // The caller's operation fails afterwards: the reading goes with it.
    }
    EXPECT_EQ(readings(van), 0);
}

TEST_F(OdometerTest, CalcOdoTakesALowerPurchaseOdometerAsTheFirst)
{
    Builders::addReading(db, {.vehicle = van, .odometer = 25000, .source = QStringLiteral("Fuel")});
    Builders::addReading(db, {.vehicle = van, .odometer = 30000, .source = QStringLiteral("Service")});
    Builders::addReading(db, {.vehicle = van, .odometer = 30000, .source = QStringLiteral("Fuel")});
    Builders::addReading(db, {.vehicle = other, .odometer = 90000, .source = QStringLiteral("Trip")});

    const OdoFigures shown{0.0, {}, 0.0, {}, 0.0};
    const OdoFigures figures = Odometer::CalcOdo(db, van, shown);
    EXPECT_EQ(figures.last, 30000.0);
    EXPECT_EQ(figures.lastSource, QStringLiteral("Service")); // the first stored of the equal readings
    EXPECT_EQ(figures.first, 20000.0);
    EXPECT_EQ(figures.firstSource, tr_("msg_59"));
    EXPECT_EQ(figures.coveredDistance, 10000.0);

    // A purchase odometer above the lowest reading changes nothing.
    db.exec(QStringLiteral("UPDATE VEHICLE SET PURCHASEODOMETER = 26000 WHERE IDNAME = ?"), {van});
    const OdoFigures later = Odometer::CalcOdo(db, van, shown);
    EXPECT_EQ(later.first, 25000.0);
    EXPECT_EQ(later.firstSource, QStringLiteral("Fuel"));
    EXPECT_EQ(later.coveredDistance, 5000.0);
}

TEST_F(OdometerTest, CalcOdoWithOneOrNoReading)
{
    // Without readings, what FuelStat showed stays.
    const OdoFigures fromFuel{18000.0, QStringLiteral("Fuel"), 15000.0, QStringLiteral("Fuel"), 3000.0};
    EXPECT_EQ(Odometer::CalcOdo(db, other, fromFuel), fromFuel);
    EXPECT_EQ(Odometer::CalcOdo(db, QString(), fromFuel), fromFuel);

    Builders::addReading(db, {.vehicle = other, .odometer = 40000, .source = QStringLiteral("Trip")});
    const OdoFigures one = Odometer::CalcOdo(db, other, fromFuel);
    EXPECT_EQ(one.last, 40000.0);
    EXPECT_EQ(one.first, 40000.0);
    EXPECT_EQ(one.coveredDistance, 0.0);
}

TEST_F(OdometerTest, DeleteAllRemovesTheReadingsOfTheListedVehicleOnly)
{
    Builders::addReading(db, {.vehicle = van, .odometer = 25000});
    Builders::addReading(db, {.vehicle = van, .odometer = 26000});
    Builders::addReading(db, {.vehicle = other, .odometer = 1000});
    EXPECT_EQ(Odometer::deleteVehicleReadings(db, van), 2);
    EXPECT_EQ(readings(van), 0);
    EXPECT_EQ(readings(other), 1);
}

} // namespace
