// The running totals a connection keeps of each vehicle's rows: after any mix of writes on the
// connection (cascades, a rolled-back operation, a statement that failed inside a transaction,
// a write whose commit failed, costs that are no finite number) and of writes and schema
// changes from a second connection, they are what a recount of the rows gives, and the
// connection's own writes never make it read a vehicle's rows again.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/MakeFullStat.h"
#include "data/OneStatement.h"
#include "data/RunningTotals.h"
#include "support/Builders.h"
#include "support/FileSizeLimit.h"
#include "support/TempDatabase.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using Table = RunningTotals::Table;

const QString totalsCar = QStringLiteral("CAR-1");
const QString totalsVan = QStringLiteral("VAN-2");

// A kept sum against a recount: the same number, or the same infinity, or both no number.
void expectSameSum(double kept, double recounted, const std::string& what)
{
    if (std::isnan(recounted))
        EXPECT_TRUE(std::isnan(kept)) << what << ": " << kept;
    else if (std::isinf(recounted))
        EXPECT_EQ(kept, recounted) << what;
    else
        EXPECT_NEAR(kept, recounted, std::max(1e-9, std::fabs(recounted) * 1e-15)) << what;
}

class RunningTotalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Builders::addVehicle(c, {.idName = totalsCar, .fuelType1 = QStringLiteral("Petrol"), .fuelType2 = QStringLiteral("LPG")});
        Builders::addVehicle(c, {.idName = totalsVan, .fuelType1 = QStringLiteral("Diesel")});
        for (int i = 0; i < 20; ++i)
            Builders::addFill(c, {.vehicle = i % 3 ? totalsCar : totalsVan, .odometer = 1000.0 + 100 * i, .quantity = 30.1 + i,
                                  .missed = i == 7, .fuelType = i % 3 ? (i % 2 ? QStringLiteral("Petrol") : QStringLiteral("LPG"))
                                                                      : QStringLiteral("Diesel"),
                                  .cost = 45.3 + 1.7 * i});
        for (int i = 0; i < 6; ++i) {
            Builders::addExpense(c, {.vehicle = i % 2 ? totalsCar : totalsVan, .total = 12.5 * (i + 1), .mid = i % 3 + 1});
            Builders::addService(c, {.vehicle = totalsCar, .totalCost = 99.9 + i});
        }
    }

    // What a recount of the file gives, on a connection that keeps nothing.
    struct Recount {
        double sum[RunningTotals::maxValues] = {};
        qint64 rows = 0;
    };
    Recount recount(Connection& on, const QString& sql, const QVariantList& params)
    {
        Recount r;
        QSqlQuery q = on.exec(sql, params);
        while (q.next()) {
            ++r.rows;
            for (int i = 0; i < q.record().count() && i < RunningTotals::maxValues; ++i)
                r.sum[i] += q.value(i).toDouble();
        }
        return r;
    }

    // Every kept group of the vehicles against the rows as the file holds them now.
    void expectRecounted()
    {
        Connection fresh(db.path());
        for (const QString& vehicle : {totalsCar, totalsVan}) {
            for (const QString& type : {QStringLiteral("Petrol"), QStringLiteral("LPG"), QStringLiteral("Diesel")}) {
                const Recount r = recount(fresh,
                                          QStringLiteral("SELECT COST, QUANTITY, CASE WHEN MISSED THEN 0 ELSE QUANTITY END "
                                                         "FROM FUEL WHERE VEHICLEID = ? AND FUELTYPE = ?"),
                                          {vehicle, type});
                const RunningTotals::Group g = c.totals().group(Table::Fuel, vehicle, type);
                EXPECT_EQ(g.rows, r.rows) << vehicle.toStdString() << " " << type.toStdString();
                for (int i = 0; i < 3; ++i)
                    expectSameSum(g.value(i), r.sum[i],
                                  vehicle.toStdString() + " " + type.toStdString() + " " + std::to_string(i));
            }
            for (int mid = 1; mid <= 3; ++mid) {
                const Recount r = recount(fresh, QStringLiteral("SELECT TOTAL FROM EXPENSE WHERE VEHICLEID = ? AND MID = ?"),
                                          {vehicle, mid});
                const RunningTotals::Group g = c.totals().group(Table::Expense, vehicle, QString::number(mid));
                EXPECT_EQ(g.rows, r.rows);
                EXPECT_NEAR(g.value(0), r.sum[0], 1e-9) << vehicle.toStdString() << " MID " << mid;
            }
            // The Main page's sums of one vehicle agree with those of every vehicle at once.
            const CostSums one = MakeFullStat::sums(c, vehicle, CostBoxes());
            const CostSums all = MakeFullStat::sumsOfAll(fresh, CostBoxes()).value(vehicle);
            expectSameSum(one.f1, all.f1, "f1 " + vehicle.toStdString());
            expectSameSum(one.f2, all.f2, "f2 " + vehicle.toStdString());
            EXPECT_NEAR(one.fuelQuantity1, all.fuelQuantity1, 1e-9);
            EXPECT_NEAR(one.s5, all.s5, 1e-9);
            EXPECT_NEAR(one.insurance, all.insurance, 1e-9);
            EXPECT_NEAR(one.leasing, all.leasing, 1e-9);
        }
    }

    // Reads every group the test looks at, so that they are kept from now on.
    void keepAll()
    {
        for (const QString& vehicle : {totalsCar, totalsVan}) {
            c.totals().of(Table::Fuel, vehicle);
            c.totals().of(Table::Expense, vehicle);
            MakeFullStat::sums(c, vehicle, CostBoxes());
        }
    }

    TempDatabase db;
    Connection c{db.path()};
};

TEST_F(RunningTotalsTest, TheConnectionsOwnWritesKeepThemWithoutAnotherRead)
{
    keepAll();
    const int reads = c.totals().reads();
    {
        Transaction tx(c);
        Builders::addFill(c, {.vehicle = totalsCar, .odometer = 9000, .quantity = 12.34, .fuelType = QStringLiteral("LPG"), .cost = 20.2});
        // A value, a fuel type, a missed mark and a vehicle changed; rows deleted.
        c.exec(QStringLiteral("UPDATE FUEL SET QUANTITY = QUANTITY + 0.1, COST = NULL WHERE ODOMETER = 1100"));
        c.exec(QStringLiteral("UPDATE FUEL SET FUELTYPE = 'Petrol' WHERE ODOMETER = 1200"));
        c.exec(QStringLiteral("UPDATE FUEL SET MISSED = 1 WHERE ODOMETER = 1400"));
        c.exec(QStringLiteral("UPDATE FUEL SET MISSED = 0 WHERE ODOMETER = 1700"));
        c.exec(QStringLiteral("UPDATE FUEL SET VEHICLEID = ?, FUELTYPE = 'Diesel' WHERE ODOMETER = 1500"), {totalsVan});
        c.exec(QStringLiteral("DELETE FROM FUEL WHERE ODOMETER IN (1800, 2000)"));
        c.exec(QStringLiteral("UPDATE EXPENSE SET MID = 3, TOTAL = TOTAL * 2 WHERE MID = 1"));
        c.exec(QStringLiteral("DELETE FROM SERVICE WHERE TOTALCOST < 101"));
        tx.commit();
    }
    // An unconditioned delete of a table, as the SQL page may run it on this connection.
    c.exec(QStringLiteral("DELETE FROM LICENCE"));
    expectRecounted();
    EXPECT_EQ(c.totals().reads(), reads);
}

TEST_F(RunningTotalsTest, ARenamedVehicleTakesItsRowsAlong)
{
    keepAll();
    c.exec(QStringLiteral("UPDATE VEHICLE SET IDNAME = 'CAR-9' WHERE IDNAME = ?"), {totalsCar});
    const RunningTotals::Group gone = c.totals().group(Table::Fuel, totalsCar, QStringLiteral("Petrol"));
    EXPECT_EQ(gone.rows, 0);
    EXPECT_EQ(gone.value(0), 0.0); // nothing left, no residue
    const Connection fresh(db.path());
    EXPECT_EQ(c.totals().group(Table::Fuel, QStringLiteral("CAR-9"), QStringLiteral("Petrol")).rows,
              fresh.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE VEHICLEID = 'CAR-9' AND FUELTYPE = 'Petrol'"))
                  .toLongLong());
}

TEST_F(RunningTotalsTest, ARolledBackOperationLeavesThemAsTheyWere)
{
    keepAll();
    const RunningTotals::Group before = c.totals().group(Table::Fuel, totalsCar, QStringLiteral("Petrol"));
    {
        Transaction tx(c);
        Builders::addFill(c, {.vehicle = totalsCar, .odometer = 9000, .quantity = 50, .fuelType = QStringLiteral("Petrol"), .cost = 70});
        c.exec(QStringLiteral("DELETE FROM FUEL WHERE VEHICLEID = ? AND FUELTYPE = 'LPG'"), {totalsCar});
        EXPECT_EQ(c.totals().group(Table::Fuel, totalsCar, QStringLiteral("Petrol")).rows, before.rows + 1);
        // The van's sums first read inside the operation: they go with it.
        c.exec(QStringLiteral("UPDATE FUEL SET QUANTITY = 1 WHERE VEHICLEID = ?"), {totalsVan});
        EXPECT_EQ(c.totals().group(Table::Fuel, totalsVan, QStringLiteral("Diesel")).value(RunningTotals::FuelQuantity),
                  double(c.totals().group(Table::Fuel, totalsVan, QStringLiteral("Diesel")).rows));
    } // rolled back
    const RunningTotals::Group after = c.totals().group(Table::Fuel, totalsCar, QStringLiteral("Petrol"));
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.value(RunningTotals::FuelCost), before.value(RunningTotals::FuelCost));
    expectRecounted();
}

TEST_F(RunningTotalsTest, AStatementThatFailedInsideAnOperationIsNotCounted)
{
    keepAll();
    // The third row of a multi-row update fails: SQLite takes back the first two without a word
    // to the hook, and the operation goes on and commits.
    c.exec(QStringLiteral("CREATE TRIGGER refuse_third BEFORE UPDATE OF QUANTITY ON FUEL WHEN OLD.ODOMETER = 1400 "
                          "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    keepAll();
    {
        Transaction tx(c);
        EXPECT_ANY_THROW(c.exec(QStringLiteral("UPDATE FUEL SET QUANTITY = QUANTITY + 100 WHERE VEHICLEID = ? "
                                               "ORDER BY ODOMETER"),
                                {totalsCar}));
        Builders::addFill(c, {.vehicle = totalsCar, .odometer = 9000, .quantity = 5, .fuelType = QStringLiteral("Petrol")});
        tx.commit();
    }
    expectRecounted();
}

TEST_F(RunningTotalsTest, WritesOfASecondConnectionAreSeenThroughTheDataVersion)
{
    keepAll();
    const int reads = c.totals().reads();
    {
        // Another installation, which knows nothing of the totals.
        Connection other(db.path());
        Transaction tx(other);
        other.exec(QStringLiteral("INSERT INTO FUEL (VEHICLEID, FUELTYPE, ODOMETER, QUANTITY, COST) "
                                  "VALUES (?, 'Petrol', 9500, 33.3, 44.4)"),
                   {totalsCar});
        other.exec(QStringLiteral("UPDATE EXPENSE SET TOTAL = 1 WHERE VEHICLEID = ?"), {totalsVan});
        other.exec(QStringLiteral("DELETE FROM FUEL WHERE VEHICLEID = ? AND FUELTYPE = 'Diesel' AND ODOMETER > 1500"), {totalsVan});
        tx.commit();
    }
    expectRecounted();
    // Read again once, then kept: this connection's next write reads nothing.
    const int recounted = c.totals().reads();
    EXPECT_GT(recounted, reads);
    Builders::addFill(c, {.vehicle = totalsCar, .odometer = 9600, .quantity = 10, .fuelType = QStringLiteral("Petrol")});
    expectRecounted();
    EXPECT_EQ(c.totals().reads(), recounted);
}

TEST_F(RunningTotalsTest, ValuesAreReadAsTheStatementsTheyReplaceReadThem)
{
    // A cost stored as text counts by its leading number, as SUM() takes it; a quantity stored
    // as text that is no number counts nowhere in the used quantity, a NULL nowhere at all.
    c.exec(QStringLiteral("INSERT INTO FUEL (VEHICLEID, FUELTYPE, ODOMETER, QUANTITY, COST, MISSED) VALUES "
                          "(?, 'Gas', 1, '7 litres', '12abc', 0), (?, 'Gas', 2, NULL, NULL, 0), "
                          "(?, 'Gas', 3, 5.5, 1.5, 'true')"),
           {totalsCar, totalsCar, totalsCar});
    const RunningTotals::Group g = c.totals().group(Table::Fuel, totalsCar, QStringLiteral("Gas"));
    EXPECT_EQ(g.rows, 3);
    EXPECT_DOUBLE_EQ(g.value(RunningTotals::FuelCost),
                     c.scalar(QStringLiteral("SELECT SUM(COST) FROM FUEL WHERE FUELTYPE = 'Gas'")).toDouble());
    EXPECT_DOUBLE_EQ(g.value(RunningTotals::FuelQuantity),
                     c.scalar(QStringLiteral("SELECT SUM(QUANTITY) FROM FUEL WHERE FUELTYPE = 'Gas'")).toDouble());
    EXPECT_DOUBLE_EQ(g.value(RunningTotals::FuelUsed), 0.0);
}

TEST_F(RunningTotalsTest, ValuesPutInAndTakenOutLeaveNoResidue)
{
    const RunningTotals::Group before = c.totals().group(Table::Fuel, totalsVan, QStringLiteral("Diesel"));
    Transaction tx(c);
    // Large costs beside small ones: a plain sum would keep an error of their rounding.
    for (int i = 0; i < 200; ++i)
        Builders::addFill(c, {.vehicle = totalsVan, .odometer = 5000.0 + i, .quantity = 0.1 * i + 0.07,
                              .fuelType = QStringLiteral("Diesel"), .cost = 1e8 + 0.01 * i});
    c.exec(QStringLiteral("DELETE FROM FUEL WHERE VEHICLEID = ? AND ODOMETER >= 5000"), {totalsVan});
    tx.commit();
    const RunningTotals::Group after = c.totals().group(Table::Fuel, totalsVan, QStringLiteral("Diesel"));
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_NEAR(after.value(RunningTotals::FuelCost), before.value(RunningTotals::FuelCost), 1e-9);
    EXPECT_NEAR(after.value(RunningTotals::FuelQuantity), before.value(RunningTotals::FuelQuantity), 1e-12);
    // A group whose last row went holds nothing at all.
    c.exec(QStringLiteral("DELETE FROM FUEL WHERE VEHICLEID = ?"), {totalsVan});
    const RunningTotals::Group none = c.totals().group(Table::Fuel, totalsVan, QStringLiteral("Diesel"));
    EXPECT_EQ(none.rows, 0);
    EXPECT_EQ(none.value(RunningTotals::FuelCost), 0.0);
}

TEST_F(RunningTotalsTest, ATableAnotherConnectionAlteredIsSummedByItsColumnsWhereTheyAreNow)
{
    keepAll();
    {
        // Another installation drops a column in front of the costs and adds it again: the
        // costs and every column behind them move one place up, the count stays.
        Connection other(db.path());
        other.exec(QStringLiteral("ALTER TABLE FUEL DROP COLUMN UNITPRICE"));
        other.exec(QStringLiteral("ALTER TABLE FUEL ADD COLUMN UNITPRICE DOUBLE"));
    }
    Builders::addFill(c, {.vehicle = totalsCar, .odometer = 9000, .quantity = 12, .fuelType = QStringLiteral("Petrol"), .cost = 264});
    expectRecounted();
    // The saves after the first one, and a change of a stored row.
    Builders::addFill(c, {.vehicle = totalsCar, .odometer = 9100, .quantity = 13, .fuelType = QStringLiteral("Petrol"), .cost = 363});
    {
        Transaction tx(c);
        Builders::addFill(c, {.vehicle = totalsCar, .odometer = 9200, .quantity = 14, .missed = true,
                              .fuelType = QStringLiteral("LPG"), .cost = 99});
        c.exec(QStringLiteral("UPDATE FUEL SET COST = COST + 1, MISSED = 1 WHERE ODOMETER = 1100"));
        tx.commit();
    }
    expectRecounted();
}

// A cost that is no finite number, or a sum that grows beyond the largest number, stored and
// then corrected.
struct NonFiniteCase {
    const char* name;
    std::vector<double> costs; // of new fill-ups of the car's petrol; the first one is corrected
};

void PrintTo(const NonFiniteCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunningTotalsNonFiniteTest : public RunningTotalsTest, public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P(RunningTotalsNonFiniteTest, ACorrectedRowLeavesNothingOfItsValueBehind)
{
    keepAll();
    qint64 first = 0;
    for (std::size_t i = 0; i < GetParam().costs.size(); ++i) {
        const qint64 id = Builders::addFill(c, {.vehicle = totalsCar, .odometer = 9000.0 + double(i), .quantity = 10,
                                                .fuelType = QStringLiteral("Petrol"), .cost = GetParam().costs[i]});
        if (i == 0)
            first = id;
    }
    expectRecounted();
    c.exec(QStringLiteral("UPDATE FUEL SET COST = 12.5 WHERE ID = ?"), {first});
    expectRecounted();
    // Finite again: the next writes are followed without another read.
    const int reads = c.totals().reads();
    Builders::addFill(c, {.vehicle = totalsCar, .odometer = 9900, .quantity = 10, .fuelType = QStringLiteral("Petrol"), .cost = 7});
    c.exec(QStringLiteral("UPDATE FUEL SET COST = COST + 1 WHERE ID = ?"), {first});
    expectRecounted();
    EXPECT_EQ(c.totals().reads(), reads);
}

INSTANTIATE_TEST_SUITE_P(
    Costs, RunningTotalsNonFiniteTest,
    ::testing::Values(NonFiniteCase{"infinite", {std::numeric_limits<double>::infinity()}},
                      NonFiniteCase{"negative infinite", {-std::numeric_limits<double>::infinity()}},
                      NonFiniteCase{"not a number", {std::numeric_limits<double>::quiet_NaN()}},
                      NonFiniteCase{"beyond the largest number", {1e308, 1e308}}),
    [](const ::testing::TestParamInfo<NonFiniteCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A write whose commit fails after SQLite had let it begin: the file may grow no further, so the
// journal's pages cannot be written.
struct FailedCommitCase {
    const char* name;
    std::function<void(Connection&)> write;
};

void PrintTo(const FailedCommitCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunningTotalsFailedCommitTest : public ::testing::TestWithParam<FailedCommitCase> {
protected:
    void SetUp() override
    {
        Connection setup(db.path());
        Builders::addVehicle(setup, {.idName = totalsCar});
        for (int i = 0; i < 5; ++i)
            Builders::addFill(setup, {.vehicle = totalsCar, .odometer = 1000.0 + i, .cost = 10.0 + i});
    }

    TempDatabase db;
};

TEST_P(RunningTotalsFailedCommitTest, TheSumsAreAsBeforeTheWrite)
{
    Connection c(db.path());
    std::vector<CommitNotice> heard;
    c.setCommitListener([&heard](const CommitNotice& notice) { heard.push_back(notice); });
    const RunningTotals::Group before = c.totals().group(Table::Fuel, totalsCar, QStringLiteral("Petrol"));
    ASSERT_EQ(before.rows, 5);
    const int reads = c.totals().reads();

    // The journal is empty (the last connection before took its pages into the file): the
    // commit has to make it grow.
    const QFileInfo journal(db.path() + QStringLiteral("-wal"));
    ASSERT_EQ(journal.exists() ? journal.size() : 0, 0);
    {
        const FileSizeLimit full(0);
        ASSERT_TRUE(full.isSet());
        EXPECT_THROW(GetParam().write(c), AppError);
    }

    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt(), 5); // nothing was written
    const RunningTotals::Group after = c.totals().group(Table::Fuel, totalsCar, QStringLiteral("Petrol"));
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.value(RunningTotals::FuelCost), before.value(RunningTotals::FuelCost));
    EXPECT_EQ(after.value(RunningTotals::FuelQuantity), before.value(RunningTotals::FuelQuantity));
    EXPECT_EQ(c.totals().reads(), reads) << "put back as a rollback puts them back, not read again";
    EXPECT_TRUE(heard.empty()) << "a write that was not committed was announced";

    // The next write is kept and announced as any.
    const qint64 next = Builders::addFill(c, {.vehicle = totalsCar, .odometer = 2000, .cost = 100});
    EXPECT_EQ(c.totals().group(Table::Fuel, totalsCar, QStringLiteral("Petrol")).value(RunningTotals::FuelCost),
              c.scalar(QStringLiteral("SELECT SUM(COST) FROM FUEL WHERE VEHICLEID = ?"), {totalsCar}).toDouble());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].table(QStringLiteral("FUEL"))->rows, QSet<qint64>{next});
}

INSTANTIATE_TEST_SUITE_P(
    Writes, RunningTotalsFailedCommitTest,
    ::testing::Values(
        FailedCommitCase{"a_statement_of_its_own",
                         [](Connection& c) { Builders::addFill(c, {.vehicle = totalsCar, .odometer = 3000, .cost = 55}); }},
        FailedCommitCase{"a_one_statement_handle",
                         [](Connection& c) {
                             OneStatement::exec(c, QStringLiteral("INSERT INTO FUEL (VEHICLEID, FUELTYPE, COST) "
                                                                  "VALUES ('CAR-1', 'Petrol', 55)"));
                         }},
        FailedCommitCase{"an_operation",
                         [](Connection& c) {
                             Transaction tx(c);
                             Builders::addFill(c, {.vehicle = totalsCar, .odometer = 3000, .cost = 55});
                             c.exec(QStringLiteral("UPDATE FUEL SET COST = COST * 2 WHERE VEHICLEID = ?"), {totalsCar});
                             tx.commit();
                         }}),
    [](const ::testing::TestParamInfo<FailedCommitCase>& info) { return std::string(info.param.name); });

} // namespace
