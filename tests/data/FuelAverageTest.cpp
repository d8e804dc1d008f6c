// Consumption from full tank to full tank: the rule on its own and the run over a vehicle's
// stored fill-ups.
#include "modules/fuel/ConsumptionAlarm.h"
#include "data/FuelAverage.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString car = QStringLiteral("Car 'A'");
const QString petrol = QStringLiteral("Petrol");

// Builds rule settings with the method given by number, two-decimal output with a '.' separator
// and Petrol as first fuel type; offset 1.0 leaves odometer distances unscaled, and an empty type2
// means no second fuel type.
FuelAverageSettings settings(int method, double offset = 1.0, const QString& type2 = {})
{
    FuelAverageSettings s;
    s.method = method;
    s.offset = offset;
    s.mask = DecimalMask(QStringLiteral("0.00"));
    s.decimalSeparator = QLatin1Char('.');
    s.fuelType1 = petrol;
    s.fuelType2 = type2;
    return s;
}

// In-memory fill-up for the rule tests, which never touch the database, so the ids only need to be
// distinct within one vector.
FillUp fill(qint64 id, double odometer, double quantity, bool full, bool missed = false)
{
    FillUp f;
    f.id = id;
    f.fuelType = petrol;
    f.odometer = odometer;
    f.quantity = quantity;
    f.full = full;
    f.missed = missed;
    return f;
}

// Each figure is nullopt where the column is NULL, so a test can tell an unwritten figure from a
// stored 0.
struct Stored {
    std::optional<double> mileage;
    std::optional<double> consumption;
    std::optional<double> distancePerUnit;
};

class FuelAverageRunTest : public ::testing::Test {
protected:
    void SetUp() override { Builders::addVehicle(db, {.idName = car, .fuelType1 = petrol}); }

    // A missing id fails the test through EXPECT_TRUE, but the values are still read, so the row's
    // checks fail too instead of the test stopping.
    Stored stored(qint64 id) const
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT MILEAGE, CONSUMPTION, DISTANCEPERUNIT FROM FUEL WHERE ID = ?"), {id});
        EXPECT_TRUE(q.next());
        const auto opt = [&](int i) { return q.value(i).isNull() ? std::nullopt : std::optional<double>(q.value(i).toDouble()); };
        return {opt(0), opt(1), opt(2)};
    }

    TempDatabase file;
    // Declared after file because members are built in declaration order and db needs file.path();
    // it is also destroyed first.
    Connection db{file.path()};
};

// With method 2, c closes 10000→10600 with 20+25 = 45 units: 45/600·100 = 7.5 and 600/45 = 13.33;
// e closes 11000→11500 with 35: 7 and 14.29. The missed d keeps its mileage and gets consumption
// 0.
TEST_F(FuelAverageRunTest, FiveFillUpsWithAPartialAndAMissedOne)
{
    const qint64 a = Builders::addFill(db, {.vehicle = car, .odometer = 10000, .quantity = 40, .full = true});
    const qint64 b = Builders::addFill(db, {.vehicle = car, .odometer = 10300, .quantity = 20, .full = false});
    const qint64 c = Builders::addFill(db, {.vehicle = car, .odometer = 10600, .quantity = 25, .full = true});
    const qint64 d = Builders::addFill(db, {.vehicle = car, .odometer = 11000, .quantity = 30, .full = true, .missed = true});
    const qint64 e = Builders::addFill(db, {.vehicle = car, .odometer = 11500, .quantity = 35, .full = true});
    // Values that must survive: distance per unit outside closing rows, mileage of the missed row.
    db.exec(QStringLiteral("UPDATE FUEL SET DISTANCEPERUNIT = 99"));
    db.exec(QStringLiteral("UPDATE FUEL SET MILEAGE = 123 WHERE ID = ?"), {d});

    const FuelAverage::Result result = FuelAverage::run(db, car, settings(2));

    const struct {
        qint64 id;
        double mileage;
        double consumption;
        double distancePerUnit;
    } expected[] = {
        {a, 0, 0, 99}, {b, 300, 0, 99}, {c, 300, 7.5, 13.33}, {d, 123, 0, 99}, {e, 500, 7, 14.29},
    };
    for (const auto& x : expected) {
        const Stored s = stored(x.id);
        EXPECT_EQ(s.mileage, x.mileage) << "row " << x.id;
        EXPECT_EQ(s.consumption, x.consumption) << "row " << x.id;
        EXPECT_EQ(s.distancePerUnit, x.distancePerUnit) << "row " << x.id;
    }
    // 120 is every quantity but the missed row's 30 (40+20+25+35), and 120 over the whole 1500 km
    // span gives 8.00.
    EXPECT_EQ(result.outcome.type1.usedQuantity, QStringLiteral("120.00"));
    EXPECT_EQ(result.outcome.type1.average, QStringLiteral("8.00"));
    // All five rows count as written on this first run, including those whose stored values
    // survive.
    EXPECT_EQ(result.rowsWritten, 5);

    // Nothing changed since: a second run writes no row.
    EXPECT_EQ(FuelAverage::run(db, car, settings(2)).rowsWritten, 0);
}

// One 600 km segment closing 45 units. Method 1 gives 600/45 = 13.33, method 2 gives 45/600·100 =
// 7.50 and method 3 gives 45/600 = 0.075, shown as 0.08.
TEST(FuelAverageRuleTest, EachMethodOnOneSegment)
{
    const struct {
        int method;
        const char* consumption;
    } cases[] = {{1, "13.33"}, {2, "7.50"}, {3, "0.08"}, {4, "449.33"}, {5, "279.20"}};
    for (const auto& c : cases) {
        std::vector<FillUp> rows{fill(1, 10000, 40, true), fill(2, 10300, 20, false), fill(3, 10600, 25, true)};
        const FuelAverageSettings s = settings(c.method);
        const FuelAverageOutcome outcome = FuelAverageRule::compute(rows, s);
        ASSERT_TRUE(rows[2].consumption) << "method " << c.method;
        EXPECT_EQ(s.mask.format(*rows[2].consumption, QLatin1Char('.')), QString::fromLatin1(c.consumption))
            << "method " << c.method;
        // closingConsumption is keyed by fill-up id and holds the same unrounded value stored on
        // the closing row.
        EXPECT_EQ(outcome.closingConsumption.value(3), *rows[2].consumption);
        EXPECT_FALSE(outcome.closingConsumption.contains(2)); // the partial fill-up closes nothing
    }
}

// 300 km times offset 1.02 is 306, compared with EXPECT_DOUBLE_EQ because the stored mileage is
// not rounded to the mask.
TEST(FuelAverageRuleTest, OdometerOffsetScalesTheMileageUnrounded)
{
    std::vector<FillUp> rows{fill(1, 10000, 40, true), fill(2, 10300, 30, true)};
    FuelAverageRule::compute(rows, settings(2, 1.02));
    ASSERT_TRUE(rows[1].mileage);
    EXPECT_DOUBLE_EQ(*rows[1].mileage, 306.0);
}

// With no LPG fill-ups the used quantity is 0. Method 2 divides by the distance and shows 0.00,
// while methods 1 and 4 would divide by that zero quantity and show an empty string.
TEST(FuelAverageRuleTest, SecondFuelTypeWithoutFillUpsShowsNoAverageWhereNothingDivides)
{
    for (const auto& [method, average] : {std::pair{2, "0.00"}, std::pair{1, ""}, std::pair{4, ""}}) {
        std::vector<FillUp> rows{fill(1, 10000, 40, true), fill(2, 10600, 30, true)};
        const FuelAverageOutcome outcome = FuelAverageRule::compute(rows, settings(method, 1.0, QStringLiteral("LPG")));
        EXPECT_EQ(outcome.type2.usedQuantity, QStringLiteral("0.00"));
        EXPECT_EQ(outcome.type2.average, QString::fromLatin1(average)) << "method " << method;
    }
}

TEST_F(FuelAverageRunTest, TwoFillUpsAtOneOdometerGiveZeroAndTheRunGoesOn)
{
    // No .full is given here; the expected values below depend on the builder's default.
    Builders::addFill(db, {.vehicle = car, .odometer = 10000, .quantity = 40, .date = QDate(2024, 1, 1)});
    const qint64 same = Builders::addFill(db, {.vehicle = car, .odometer = 10000, .quantity = 30, .date = QDate(2024, 1, 2)});
    const qint64 next = Builders::addFill(db, {.vehicle = car, .odometer = 10500, .quantity = 35, .date = QDate(2024, 1, 9)});

    const FuelAverage::Result result = FuelAverage::run(db, car, settings(1));
    EXPECT_EQ(stored(same).mileage, 0.0);
    EXPECT_EQ(stored(same).consumption, 0.0);
    // The zero-distance segment must not leave an infinite distance per unit; a NULL passes as 0.
    EXPECT_TRUE(std::isfinite(stored(same).distancePerUnit.value_or(0)));
    EXPECT_EQ(stored(next).mileage, 500.0);
    EXPECT_EQ(stored(next).consumption, 14.29); // 500 / 35
    EXPECT_FALSE(result.outcome.closingConsumption.contains(same));
    // 40 + 30 + 35 = 105: the fill-up at the repeated odometer still counts toward the used
    // quantity.
    EXPECT_EQ(result.outcome.type1.usedQuantity, QStringLiteral("105.00"));
    EXPECT_EQ(result.outcome.type1.average, QStringLiteral("4.76")); // 500 / 105
}

// Before the delete the last row closes 300 km with 25 units: 25/300·100 = 8.33. After it, the
// last row closes 600 km: 25/600·100 = 4.17 and 600/25 = 24.
TEST_F(FuelAverageRunTest, DeletingTheMiddleOfThreeRecomputesTheLast)
{
    Builders::addFill(db, {.vehicle = car, .odometer = 10000, .quantity = 40});
    const qint64 middle = Builders::addFill(db, {.vehicle = car, .odometer = 10300, .quantity = 20});
    const qint64 last = Builders::addFill(db, {.vehicle = car, .odometer = 10600, .quantity = 25});
    FuelAverage::run(db, car, settings(2));
    EXPECT_EQ(stored(last).mileage, 300.0);
    EXPECT_EQ(stored(last).consumption, 8.33);

    {
        // The delete and the rerun share one transaction, so the commit makes the row's removal
        // and the recomputed figures visible together.
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM FUEL WHERE ID = ?"), {middle});
        FuelAverage::run(db, car, settings(2));
        tx.commit();
    }
    EXPECT_EQ(stored(last).mileage, 600.0);
    EXPECT_EQ(stored(last).consumption, 4.17);
    EXPECT_EQ(stored(last).distancePerUnit, 24.0);
}

TEST_F(FuelAverageRunTest, AlarmForANewClosingFillUpAndNoneForAPartialOne)
{
    Builders::addFill(db, {.vehicle = car, .odometer = 10000, .quantity = 40});
    const qint64 closing = Builders::addFill(db, {.vehicle = car, .odometer = 10500, .quantity = 45, .full = true});
    const qint64 partial = Builders::addFill(db, {.vehicle = car, .odometer = 10800, .quantity = 30, .full = false});
    const FuelAverage::Result result = FuelAverage::run(db, car, settings(2)); // closing: 9.00 l/100km

    // A fill-up that closes no segment has no entry in closingConsumption and is passed as
    // nullopt, so its stored 0 is never compared.
    const auto check = [&](qint64 id, std::optional<double> a1, std::optional<double> a2) {
        const auto it = result.outcome.closingConsumption.constFind(id);
        return ConsumptionAlarm::check(it == result.outcome.closingConsumption.cend() ? std::nullopt
                                                                                   : std::optional<double>(*it),
                                       a1, a2);
    };
    // Closing consumption is 45/500·100 = 9.00. Against a lower limit of 4.5 and an upper of 8.0
    // it is above the upper; a lower of 9.5 flags below; an upper of 10.0 flags nothing, and
    // neither does passing no limits.
    EXPECT_TRUE(check(closing, 4.5, 8.0).aboveUpper);
    EXPECT_FALSE(check(closing, 4.5, 8.0).belowLower);
    EXPECT_TRUE(check(closing, 9.5, std::nullopt).belowLower);
    EXPECT_FALSE(check(closing, 4.5, 10.0).any());
    EXPECT_FALSE(check(closing, std::nullopt, std::nullopt).any());
    // The partial fill-up's consumption of 0 is no figure to compare.
    EXPECT_FALSE(check(partial, 4.5, 8.0).any());
}

} // namespace
