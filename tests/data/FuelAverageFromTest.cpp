// The shortened consumption run (from the last full fill-up below a change to the first full
// fill-up above it) gives exactly what the run over every fill-up gives, for changes anywhere
// in a vehicle's chain, and reads only the fill-ups between those two.
#include "data/FuelAverage.h"
#include "support/Builders.h"
#include "support/StoredFuelFigures.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

const QString car = QStringLiteral("Car 1");
const QString petrol = QStringLiteral("Petrol");
const QString lpg = QStringLiteral("LPG");

FuelAverageSettings settings(bool afterDelete)
{
    FuelAverageSettings s;
    s.method = 2;
    s.mask = DecimalMask(QStringLiteral("0.00"));
    s.fuelType1 = petrol;
    s.fuelType2 = lpg;
    s.afterDelete = afterDelete;
    return s;
}

struct Outcome {
    StoredFuelFigures::ById rows;
    FuelAverage::Result result;
};

struct FromCase {
    const char* name;
    const char* change; // SQL on the fill-ups, ?1..?16 standing for the IDs of the rows below
    double from;        // the lower of the changed fill-up's odometers before and after
    double to;          // the higher one
    int rowsRead;       // the fill-ups from the lowest anchor to the highest stop, after the change
    bool isDelete = false;
};
void PrintTo(const FromCase& c, std::ostream* out)
{
    *out << c.name;
}

class FuelAverageFromTest : public ::testing::TestWithParam<FromCase> {
protected:
    void SetUp() override
    {
        Builders::addVehicle(db, {.idName = car, .fuelType1 = petrol, .fuelType2 = lpg});
        ids = Builders::addPetrolAndLpgChain(db, car);
        FuelAverage::run(db, car, settings(false)); // the stored figures are up to date, as the connection knows
    }

    Outcome collect(FuelAverage::Result result) const
    {
        Outcome run;
        run.result = std::move(result);
        run.rows = StoredFuelFigures::read(db);
        return run;
    }

    // The case's change, with the fill-ups' ids in place of ?1, ?2, ...
    void change(const FromCase& c)
    {
        QString sql = QString::fromLatin1(c.change);
        for (int i = int(ids.size()); i >= 1; --i)
            sql.replace(QStringLiteral("?%1").arg(i), QString::number(ids[size_t(i - 1)]));
        db.exec(sql);
    }

    // The case's change and one run, rolled back afterwards.
    Outcome changedAndRun(const FromCase& c, bool shortened)
    {
        Transaction tx(db);
        change(c);
        const FuelAverageSettings s = settings(c.isDelete);
        Outcome run = collect(shortened ? FuelAverage::runFrom(db, car, s, FuelAverage::Span{c.from, c.to})
                                        : FuelAverage::run(db, car, s));
        return run; // tx rolls back
    }

    TempDatabase file;
    Connection db{file.path()};
    std::vector<qint64> ids;
};

TEST_P(FuelAverageFromTest, ShortenedRunAgreesWithTheFullRun)
{
    const FromCase& c = GetParam();
    const Outcome full = changedAndRun(c, false);
    const Outcome shortened = changedAndRun(c, true);

    EXPECT_TRUE(shortened.result.shortened);
    EXPECT_EQ(shortened.result.rowsRead, c.rowsRead);
    EXPECT_EQ(shortened.rows, full.rows);
    EXPECT_EQ(shortened.result.rowsWritten, full.result.rowsWritten);
    EXPECT_EQ(shortened.result.outcome.type1.usedQuantity, full.result.outcome.type1.usedQuantity);
    EXPECT_EQ(shortened.result.outcome.type1.average, full.result.outcome.type1.average);
    EXPECT_EQ(shortened.result.outcome.type2.usedQuantity, full.result.outcome.type2.usedQuantity);
    EXPECT_EQ(shortened.result.outcome.type2.average, full.result.outcome.type2.average);
    // Every closing consumption the shortened run saw is the full run's (the alarms use them).
    for (auto it = shortened.result.outcome.closingConsumption.cbegin();
         it != shortened.result.outcome.closingConsumption.cend(); ++it)
        EXPECT_EQ(full.result.outcome.closingConsumption.value(it.key(), -1), it.value()) << "row " << it.key();
    // The full run saw every fill-up; the shortened one only those from the change on.
    EXPECT_GE(full.result.outcome.closingConsumption.size(), shortened.result.outcome.closingConsumption.size());
}

// The figures a page shows when it opens (read from the indexes, no fill-up walked) are those
// the run over every fill-up gives, whatever the change before.
TEST_P(FuelAverageFromTest, OpeningFiguresAgreeWithTheFullRun)
{
    const FromCase& c = GetParam();
    Transaction tx(db);
    change(c);
    const FuelAverageSettings s = settings(c.isDelete);
    const FuelAverageOutcome opening = FuelAverage::summary(db, car, s);
    const FuelAverageOutcome full = FuelAverage::run(db, car, s).outcome;
    EXPECT_EQ(opening.type1.usedQuantity, full.type1.usedQuantity);
    EXPECT_EQ(opening.type1.average, full.type1.average);
    EXPECT_EQ(opening.type2.usedQuantity, full.type2.usedQuantity);
    EXPECT_EQ(opening.type2.average, full.type2.average);
    EXPECT_FALSE(opening.type1.usedQuantity.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FuelAverageFromTest,
    ::testing::Values(
        FromCase{"AppendedFullAtTheEnd",
                 "INSERT INTO FUEL (VEHICLEID, FUELTYPE, ODOMETER, QUANTITY, \"FULL\", MISSED, \"DATE\") "
                 "VALUES ('Car 1', 'Petrol', 4600, 33, 1, 0, '2024-01-01')",
                 4600, 4600, 3},
        FromCase{"AppendedPartialAtTheEnd",
                 "INSERT INTO FUEL (VEHICLEID, FUELTYPE, ODOMETER, QUANTITY, \"FULL\", MISSED, \"DATE\") "
                 "VALUES ('Car 1', 'LPG', 4700, 12, 0, 0, '2024-01-01')",
                 4700, 4700, 3},
        FromCase{"InsertedInTheMiddle",
                 "INSERT INTO FUEL (VEHICLEID, FUELTYPE, ODOMETER, QUANTITY, \"FULL\", MISSED, \"DATE\") "
                 "VALUES ('Car 1', 'LPG', 2200, 10, 1, 0, '2024-01-01')",
                 2200, 2200, 7},
        FromCase{"QuantityAtTheStart", "UPDATE FUEL SET QUANTITY = 45 WHERE ID = ?1", 1000, 1000, 3},
        FromCase{"FirstMarkedAsMissed", "UPDATE FUEL SET MISSED = 1 WHERE ID = ?1", 1000, 1000, 3},
        FromCase{"QuantityOfAPartialInTheMiddle", "UPDATE FUEL SET QUANTITY = 27 WHERE ID = ?4", 1600, 1600, 5},
        FromCase{"QuantityAtTheEnd", "UPDATE FUEL SET QUANTITY = 13.9 WHERE ID = ?16", 4200, 4200, 4},
        FromCase{"PartialBecomesFull", "UPDATE FUEL SET \"FULL\" = 1 WHERE ID = ?9", 2800, 2800, 7},
        FromCase{"FullBecomesPartialBeforeAMissedOne", "UPDATE FUEL SET \"FULL\" = 0 WHERE ID = ?3", 1300, 1300, 6},
        FromCase{"MissedMarkCleared", "UPDATE FUEL SET MISSED = 0 WHERE ID = ?6", 2000, 2000, 8},
        FromCase{"MarkedAsMissed", "UPDATE FUEL SET MISSED = 1 WHERE ID = ?7", 2400, 2400, 7},
        FromCase{"OdometerMovedDown", "UPDATE FUEL SET ODOMETER = 1900 WHERE ID = ?9", 1900, 2800, 9},
        FromCase{"OdometerMovedUpPastOthers", "UPDATE FUEL SET ODOMETER = 2450 WHERE ID = ?4", 1600, 2450, 10},
        FromCase{"OdometerOfAFullOneMovedDownPastOthers", "UPDATE FUEL SET ODOMETER = 2100 WHERE ID = ?12", 2100,
                 3500, 11},
        FromCase{"FuelTypeChanged", "UPDATE FUEL SET FUELTYPE = 'Petrol' WHERE ID = ?5", 1700, 1700, 9},
        FromCase{"DeleteInTheMiddle", "DELETE FROM FUEL WHERE ID = ?7", 2400, 2400, 6, true},
        FromCase{"DeleteTheMissedOne", "DELETE FROM FUEL WHERE ID = ?6", 2000, 2000, 7, true},
        FromCase{"DeleteTheLast", "DELETE FROM FUEL WHERE ID = ?16", 4200, 4200, 3, true},
        FromCase{"DeleteTheFirst", "DELETE FROM FUEL WHERE ID = ?1", 1000, 1000, 2, true},
        FromCase{"DeleteTheFirstOfTheSecondType", "DELETE FROM FUEL WHERE ID = ?2", 1050, 1050, 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FuelAverageFromTest, AfterTheFirstFillUpIsDeletedTheNewFirstKeepsNoFigureOfIt)
{
    const qint64 second = ids[2]; // Petrol at 1300 closed the segment that began at 1000
    ASSERT_EQ(db.scalar(QStringLiteral("SELECT DISTANCEPERUNIT FROM FUEL WHERE ID = ?"), {second}).toDouble(), 15.0);
    {
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM FUEL WHERE ID = ?"), {ids[0]});
        FuelAverage::runFrom(db, car, settings(true), FuelAverage::Span{1000, 1000});
        tx.commit();
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT MILEAGE, CONSUMPTION, DISTANCEPERUNIT FROM FUEL WHERE ID = ?"), {second});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 0.0);
    EXPECT_EQ(q.value(1).toDouble(), 0.0);
    EXPECT_TRUE(q.value(2).isNull());
}

TEST_F(FuelAverageFromTest, AFillUpWithoutOdometerMakesItTheFullRun)
{
    Builders::insertRow(db, QStringLiteral("FUEL"),
                        {{QStringLiteral("VEHICLEID"), car}, {QStringLiteral("FUELTYPE"), petrol},
                         {QStringLiteral("QUANTITY"), 10}, {QStringLiteral("FULL"), 1}});
    const FuelAverage::Result result = FuelAverage::runFrom(db, car, settings(false), FuelAverage::Span{3200, 3200});
    EXPECT_FALSE(result.shortened);
}

// The span of a save or delete comes from the odometers the written rows had before and after;
// a written row without a number there leaves no span (the full run).
TEST(FuelAverageChangedSpan, ComesFromTheOdometersBeforeAndAfter)
{
    const int odometer = 1;
    const auto row = [](std::vector<QVariant> before, std::vector<QVariant> after) {
        Dataset::WrittenRow r;
        r.before = std::move(before);
        r.after = std::move(after);
        return r;
    };
    const auto span = [&](std::vector<Dataset::WrittenRow> rows) { return FuelAverage::changedSpan(rows, odometer); };

    const auto moved = span({row({1, 2400.0}, {1, 1900.0})});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->from, 1900.0);
    EXPECT_EQ(moved->to, 2400.0);
    const auto insertedAndDeleted = span({row({}, {7, QStringLiteral("3100")}), row({5, 800}, {})});
    ASSERT_TRUE(insertedAndDeleted);
    EXPECT_EQ(insertedAndDeleted->from, 800.0);
    EXPECT_EQ(insertedAndDeleted->to, 3100.0);
    EXPECT_FALSE(span({row({1, 2400.0}, {1, QVariant()})}));
    EXPECT_FALSE(span({row({1, QStringLiteral("abc")}, {1, 1900.0})}));
    EXPECT_FALSE(span({}));
    EXPECT_FALSE(FuelAverage::changedSpan({row({1, 2400.0}, {1, 1900.0})}, -1));
}

} // namespace
