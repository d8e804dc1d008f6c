// The query maker's statements: names checked and quoted, values as literals of their column's
// class, and the condition's values in the order they first occur.
#include "data/AppError.h"
#include "data/DataModule.h"
#include "modules/reports/store/QueryMaker.h"
#include "data/ReadOnlyStatement.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

using QueryMaker::Choice;

// Google Test builds a new fixture for each TEST_F, so each test opens its own TempDatabase
// through its own DataModule.
class QueryMakerTest : public ::testing::Test {
protected:
    // SetUp runs before every test body, and c() only works once dm has opened the database path
    // here.
    void SetUp() override { dm.open(db.path()); }
    Connection& c() { return dm.connection(); }

    // db is declared before dm, so it is constructed first and destroyed last, and it outlives the
    // DataModule that opened its path.
    TempDatabase db;
    DataModule dm;
};

TEST_F(QueryMakerTest, TheGeneratorWritesQuotedNamesAndLiterals)
{
    // Each case pairs a Choice with the exact lines build must return, with the closing ";" as a
    // line of its own. The cases show how literals follow the column's class: 'Diesel' is quoted,
    // 100 is bare, "O'Neil" becomes 'O''Neil', Boolean "1" becomes 1 and "False" becomes 0. They
    // also show the modules PURCHASEORDERITEMS and WORKORDERITEMS reading from POITEMS and
    // WOITEMS, and the column named GROUP appearing only in double quotes.
    const struct {
        const char* name;
        Choice choice;
        QStringList lines;
    } cases[] = {
        {"example",
         {.module = "FUEL", .x = "DATE", .y = "COST", .math2 = "SUM", .condColumn = "FUELTYPE", .condOperator = "=",
          .condValue = "Diesel", .group = "DATE", .order = "DATE"},
         {"SELECT \"DATE\", SUM(\"COST\") FROM \"FUEL\"", "WHERE \"FUELTYPE\"='Diesel'", "GROUP BY \"DATE\"",
          "ORDER BY \"DATE\" ASC", ";"}},
        {"text not equal",
         {.module = "PURCHASEORDER", .x = "STATUS", .condColumn = "STATUS", .condOperator = "<>", .condValue = "Open"},
         {"SELECT \"STATUS\" FROM \"PURCHASEORDER\"", "WHERE \"STATUS\"<>'Open'", ";"}},
        {"number",
         {.module = "EXPENSE", .x = "NAME", .y = "TOTAL", .condColumn = "TOTAL", .condOperator = ">=", .condValue = "100",
          .order = "TOTAL", .direction = QueryMaker::Order::Descending},
         {"SELECT \"NAME\", \"TOTAL\" FROM \"EXPENSE\"", "WHERE \"TOTAL\">=100", "ORDER BY \"TOTAL\" DESC", ";"}},
        {"items module",
         {.module = "PURCHASEORDERITEMS", .x = "ID", .math1 = "COUNT", .direction = QueryMaker::Order::None},
         {"SELECT COUNT(\"ID\") FROM \"POITEMS\"", ";"}},
        {"work order items", {.module = "WORKORDERITEMS", .x = "ID"}, {"SELECT \"ID\" FROM \"WOITEMS\"", ";"}},
        {"apostrophe",
         {.module = "PEOPLE", .x = "FULLNAME", .condColumn = "FULLNAME", .condOperator = "=", .condValue = "O'Neil"},
         {"SELECT \"FULLNAME\" FROM \"PEOPLE\"", "WHERE \"FULLNAME\"='O''Neil'", ";"}},
        {"keyword column",
         {.module = "VEHICLE", .x = "GROUP", .y = "ID", .math2 = "COUNT", .group = "GROUP", .order = "GROUP"},
         {"SELECT \"GROUP\", COUNT(\"ID\") FROM \"VEHICLE\"", "GROUP BY \"GROUP\"", "ORDER BY \"GROUP\" ASC", ";"}},
        {"boolean",
         {.module = "FUEL", .x = "ID", .math1 = "COUNT", .condColumn = "FULL", .condOperator = "=", .condValue = "1"},
         {"SELECT COUNT(\"ID\") FROM \"FUEL\"", "WHERE \"FULL\"=1", ";"}},
        {"boolean false",
         {.module = "FUEL", .x = "ID", .condColumn = "FULL", .condOperator = "<>", .condValue = "False"},
         {"SELECT \"ID\" FROM \"FUEL\"", "WHERE \"FULL\"<>0", ";"}},
    };
    // EXPECT rather than ASSERT lets every case report, and each message carries the case name.
    for (const auto& t : cases) {
        const QueryMaker::Built built = QueryMaker::build(c(), t.choice);
        EXPECT_EQ(built.refusal, QString()) << t.name;
        // On a mismatch the actual lines are joined with "|" so the whole statement prints on one
        // line.
        EXPECT_EQ(built.lines, t.lines) << t.name << ": " << built.lines.join("|").toStdString();
        // Every statement written compiles and passes the reading gate.
        EXPECT_EQ(ReadOnlyStatement::refusal(c(), built.lines.join('\n')), QString()) << t.name;
    }
}

// A refusal is checked both ways: the message must be non-empty and no lines may come back. TYPE
// is not a FUEL column, CREATEDON is DateTime and so cannot be chosen, FUELTYPE is Text and cannot
// serve as Y, ">" is not offered for Text, "5 OR 1=1" is not a number, and "yes" is refused where
// "1" and "False" were accepted above.
TEST_F(QueryMakerTest, ChoicesTheStatementCannotTakeAreRefused)
{
    const struct {
        const char* name;
        Choice choice;
    } cases[] = {
        {"no module", {.x = "ID"}},
        {"unknown column", {.module = "FUEL", .x = "TYPE"}},
        {"injected column", {.module = "FUEL", .x = "ID\" FROM USERS --"}},
        {"date-time column", {.module = "FUEL", .x = "CREATEDON"}},
        {"text as Y", {.module = "FUEL", .x = "DATE", .y = "FUELTYPE"}},
        {"unknown aggregate", {.module = "FUEL", .x = "ID", .math1 = "DROP"}},
        {"no operator", {.module = "FUEL", .x = "ID", .condColumn = "ODOMETER", .condValue = "5"}},
        {"operator of another class", {.module = "FUEL", .x = "ID", .condColumn = "FUELTYPE", .condOperator = ">", .condValue = "a"}},
        {"no number", {.module = "FUEL", .x = "ID", .condColumn = "ODOMETER", .condOperator = "=", .condValue = "5 OR 1=1"}},
        {"no Boolean", {.module = "FUEL", .x = "ID", .condColumn = "FULL", .condOperator = "=", .condValue = "yes"}},
        {"nothing chosen", {.module = "FUEL"}},
    };
    for (const auto& t : cases) {
        const QueryMaker::Built built = QueryMaker::build(c(), t.choice);
        EXPECT_FALSE(built.refusal.isEmpty()) << t.name;
        EXPECT_TRUE(built.lines.isEmpty()) << t.name;
    }
}

TEST_F(QueryMakerTest, ColumnsCarryTheirClassesAndThePasswordIsLeftOut)
{
    const QList<QueryMaker::Column> fuel = QueryMaker::columns(c(), QStringLiteral("FUEL"));
    // A name missing from the list yields Other, which none of the expectations below asks for, so
    // a missing column fails its check.
    auto kind = [&](const QString& name) {
        for (const auto& col : fuel)
            if (col.name == name)
                return col.kind;
        return QueryMaker::ColumnClass::Other;
    };
    EXPECT_EQ(kind("DATE"), QueryMaker::ColumnClass::Date);
    EXPECT_EQ(kind("CREATEDON"), QueryMaker::ColumnClass::DateTime);
    EXPECT_EQ(kind("ODOMETER"), QueryMaker::ColumnClass::Float);
    EXPECT_EQ(kind("FULL"), QueryMaker::ColumnClass::Boolean);
    EXPECT_EQ(kind("NOTE"), QueryMaker::ColumnClass::LongText);
    EXPECT_EQ(kind("FUELTYPE"), QueryMaker::ColumnClass::Text);
    // The name is upper-cased before comparing, so a password column in any letter case would
    // fail.
    for (const auto& col : QueryMaker::columns(c(), QStringLiteral("USERS")))
        EXPECT_NE(col.name.toUpper(), QStringLiteral("PASSWORD"));
    // Boolean columns offer only equality and inequality, which matches the refusal of other
    // operators for that class.
    EXPECT_EQ(QueryMaker::modules().size(), 24);
    EXPECT_EQ(QueryMaker::operators(QueryMaker::ColumnClass::Boolean), (QStringList{"=", "<>"}));
}

TEST_F(QueryMakerTest, DistinctValuesKeepTheirFirstOccurrenceAndCase)
{
    // Every expense below names CAR1 as its vehicle, so that vehicle is added first.
    Builders::addVehicle(c(), {.idName = QStringLiteral("CAR1")});
    for (const char* name : {"abc", "XYZ", "ABC", "abc", "XYZ", "mid"})
        Builders::addExpense(c(), {.vehicle = QStringLiteral("CAR1"), .name = QString::fromLatin1(name)});
    // Six inserts give four values in order of first occurrence. "abc" and "ABC" stay separate
    // because case is kept, while the repeated "abc" and "XYZ" are dropped.
    EXPECT_EQ(QueryMaker::distinctValues(c(), QStringLiteral("EXPENSE"), QStringLiteral("NAME")),
              (QStringList{"abc", "XYZ", "ABC", "mid"}));
    // A limit of 2 keeps the first two of those four values.
    EXPECT_EQ(QueryMaker::distinctValues(c(), QStringLiteral("EXPENSE"), QStringLiteral("NAME"), 2),
              (QStringList{"abc", "XYZ"}));
    // A bad column here throws AppError instead of returning a refusal text as build does.
    EXPECT_THROW(QueryMaker::distinctValues(c(), QStringLiteral("EXPENSE"), QStringLiteral("NAME\" FROM USERS --")),
                 AppError);
}

} // namespace
