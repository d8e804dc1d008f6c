// The Main page figures of a vehicle: FuelStat, CalcOdo over it, and the cost analysis.
#include "data/Odometer.h"
#include "data/FuelStat.h"
#include "data/DecimalMask.h"
#include "data/MakeFullStat.h"
#include "strings/Catalogue.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// Two vehicles get records so the sums can show that only the named vehicle counts: the other
// vehicle's fill of 9999 at 5000 km appears in no expected figure.
TEST(FuelStatTest, CostsOverTheCoveredDistance)
{
    TempDatabase file;
    Connection db(file.path());
    const QString car = QStringLiteral("Fleet 'one'");
    Builders::addVehicle(db, {.idName = car});
    Builders::addVehicle(db, {.idName = QStringLiteral("Other")});
    Builders::addFill(db, {.vehicle = car, .odometer = 10000, .cost = 700});
    Builders::addFill(db, {.vehicle = car, .odometer = 20000, .cost = 500});
    Builders::addFill(db, {.vehicle = QStringLiteral("Other"), .odometer = 5000, .cost = 9999});
    Builders::addTireRecord(db, {.vehicle = car, .cost = 400});
    Builders::addService(db, {.vehicle = car, .totalCost = 800, .type = 1});
    Builders::addExpense(db, {.vehicle = car, .total = 100});
    Builders::addExpense(db, {.vehicle = car, .total = 1000, .mid = 2}); // leasing: not in this total

    const FuelStatFigures fuel = FuelStat::compute(db, car);
    // First and last come from this vehicle's fills only; with the other vehicle counted, the
    // first would be 5000.
    EXPECT_EQ(fuel.odometer.last, 20000.0);
    EXPECT_EQ(fuel.odometer.first, 10000.0);
    EXPECT_EQ(fuel.odometer.lastSource, tr_("msg_60"));
    EXPECT_EQ(fuel.fuelType1, QStringLiteral("Petrol"));
    EXPECT_EQ(fuel.consumptionMethod, 2); // empty on the vehicle

    const OdoFigures odometer = Odometer::CalcOdo(db, car, fuel.odometer); // no readings: stays
    ASSERT_TRUE(odometer.coveredDistance);
    // Covered distance is last minus first, 20000 - 10000 = 10000 km, the divisor of the per-km
    // figures below.
    EXPECT_EQ(*odometer.coveredDistance, 10000.0);

    CostBoxes boxes; // Vf1, Vt1, Vs5 with every service type, Vo1
    const CostSums sums = MakeFullStat::sums(db, car, boxes);
    // 1200 is 700 + 500; the other vehicle's 9999 is left out.
    EXPECT_EQ(sums.f1, 1200.0);
    EXPECT_EQ(sums.t2, 400.0);
    EXPECT_EQ(sums.s5, 800.0);
    EXPECT_EQ(sums.e1, 100.0);
    // The mid 2 expense is summed apart, so e1 holds only the 100.
    EXPECT_EQ(sums.leasing, 1000.0);

    const CostSummary summary = CostSummaryRule::summarize(sums, boxes, *odometer.coveredDistance,
                                                           DecimalMask(QStringLiteral("0.00")), QStringLiteral("EUR"),
                                                           QLatin1Char('.'));
    // 2500 = 1200 fuel + 400 tires + 800 service + 100 expense; the 1000 of leasing is not
    // included.
    EXPECT_EQ(summary.vp1, QStringLiteral("2500.00 EUR"));
    // 2500 / 10000 km = 0.25, formatted with the two-decimal mask and the unit.
    EXPECT_EQ(summary.vp2, QStringLiteral("0.25 EUR/1km"));
    // 0.12 equals the fuel sum alone over the distance, 1200 / 10000 km.
    EXPECT_EQ(summary.vp3, QStringLiteral("0.12 EUR/1km"));
}

// Stored values that are null, empty, blank or not a number fall back to 2; an integer, as a
// number or as numeric text, comes back unchanged, even 9.
TEST(FuelStatTest, StoredMethodWithItsDefault)
{
    const struct {
        QVariant stored;
        int method;
    } cases[] = {
        {QVariant(), 2},           {QVariant(QString()), 2}, {QVariant(QStringLiteral("  ")), 2},
        {QVariant(QStringLiteral("x")), 2}, {QVariant(1), 1}, {QVariant(QStringLiteral("5")), 5},
        {QVariant(qlonglong(3)), 3}, {QVariant(9), 9}, // unknown methods stay as stored
    };
    for (const auto& c : cases)
        EXPECT_EQ(FuelStat::storedMethod(c.stored), c.method) << c.stored.toString().toStdString();
}

} // namespace
