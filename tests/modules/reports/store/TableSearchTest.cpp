// The search page's statement: table and column checked and quoted, the value bound, and the
// statement shown with the value written in, which runs to the same rows.
#include "data/AppError.h"
#include "data/DataModule.h"
#include "data/ReadOnlyStatement.h"
#include "modules/reports/store/TableSearch.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The three vehicle ids exercise LIKE: ABC1 and AB-2 start with AB, all three contain AB, and only
// XAB3 ends with 3.
class TableSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.open(db.path());
        for (const char* id : {"ABC1", "AB-2", "XAB3"})
            Builders::addVehicle(c(), {.idName = QString::fromLatin1(id)});
        // The three fills fall before, on and after 2020-01-01, so ">=" finds 2, and odometers 200
        // and 300 are the 2 rows above 150.
        Builders::addFill(c(), {.vehicle = QStringLiteral("ABC1"), .odometer = 100, .date = QDate(2019, 12, 31)});
        Builders::addFill(c(), {.vehicle = QStringLiteral("ABC1"), .odometer = 200, .date = QDate(2020, 1, 1)});
        Builders::addFill(c(), {.vehicle = QStringLiteral("ABC1"), .odometer = 300, .date = QDate(2021, 5, 1)});
        Builders::insertRow(c(), QStringLiteral("PEOPLE"), {{"FULLNAME", QStringLiteral("O'Neil")}});
        Builders::insertRow(c(), QStringLiteral("PEOPLE"), {{"FULLNAME", QStringLiteral("Smith")}});
        // GROUP is NULL in every vehicle, so "<> 'x'" matches 0 rows, because a comparison with
        // NULL is never true in SQL.
        c().exec(QStringLiteral("UPDATE VEHICLE SET \"GROUP\" = NULL"));
        // Only AB-2 gets an empty MODEL and the others get NULL, so "= ''" finds exactly 1 row,
        // which shows that the empty string is not treated as NULL.
        c().exec(QStringLiteral("UPDATE VEHICLE SET MODEL = '' WHERE IDNAME = 'AB-2'"));
        c().exec(QStringLiteral("UPDATE VEHICLE SET MODEL = NULL WHERE IDNAME <> 'AB-2'"));
    }
    Connection& c() { return dm.connection(); }
    // The statement is run through the read-only gate into the qryAdHocNoConn dataset, and the row
    // count is read back from it. An empty return from reopen means the gate accepted the
    // statement.
    int rows(const QString& sql, const QVariantList& params = {})
    {
        EXPECT_EQ(ReadOnlyStatement::reopen(dm, QStringLiteral("qryAdHocNoConn"), sql, params), QString()) << sql.toStdString();
        return dm.dataset(QStringLiteral("qryAdHocNoConn")).rowCount();
    }

    TempDatabase db;
    DataModule dm;
};

// Each case checks the shown text, then requires the bound sql with its params and the shown text
// run alone to find the same number of rows.
TEST_F(TableSearchTest, SearchesFindTheirRowsBoundAndShown)
{
    const struct {
        const char* table;
        const char* column;
        const char* op;
        const char* value;
        // When date is set, the column is wrapped in DATE() before comparing, as in the FUEL DATE
        // case.
        bool date;
        const char* shown;
        int found;
    } cases[] = {
        {"VEHICLE", "IDNAME", "starts with", "AB", false, "SELECT * FROM \"VEHICLE\" WHERE \"IDNAME\" LIKE 'AB' || '%'", 2},
        {"VEHICLE", "IDNAME", "contains", "AB", false, "SELECT * FROM \"VEHICLE\" WHERE \"IDNAME\" LIKE '%' || 'AB' || '%'", 3},
        {"VEHICLE", "IDNAME", "ends with", "3", false, "SELECT * FROM \"VEHICLE\" WHERE \"IDNAME\" LIKE '%' || '3'", 1},
        {"FUEL", "DATE", ">=", "2020-01-01", true, "SELECT * FROM \"FUEL\" WHERE DATE(\"DATE\") >= '2020-01-01'", 2},
        {"FUEL", "ODOMETER", ">", "150", false, "SELECT * FROM \"FUEL\" WHERE \"ODOMETER\" > '150'", 2},
        {"PEOPLE", "FULLNAME", "=", "O'Neil", false, "SELECT * FROM \"PEOPLE\" WHERE \"FULLNAME\" = 'O''Neil'", 1},
        {"VEHICLE", "GROUP", "<>", "x", false, "SELECT * FROM \"VEHICLE\" WHERE \"GROUP\" <> 'x'", 0},
        {"VEHICLE", "MODEL", "=", "", false, "SELECT * FROM \"VEHICLE\" WHERE \"MODEL\" = ''", 1},
    };
    for (const auto& t : cases) {
        const TableSearch::Statement st =
            TableSearch::build(c(), t.table, t.column, t.op, QString::fromUtf8(t.value), t.date);
        EXPECT_EQ(st.shown, QString::fromUtf8(t.shown)) << t.shown;
        EXPECT_EQ(rows(st.sql, st.params), t.found) << t.shown;
        EXPECT_EQ(rows(st.shown), t.found) << t.shown;
    }
}

// An unknown table, an unknown column, a column carrying injected SQL, an operator outside the
// offered set, and USERS.PASSWORD each throw AppError.
TEST_F(TableSearchTest, NamesOutsideTheSchemaAreRefused)
{
    EXPECT_THROW(TableSearch::build(c(), "NOSUCH", "ID", "=", "1", false), AppError);
    EXPECT_THROW(TableSearch::build(c(), "FUEL", "TYPE", "=", "1", false), AppError);
    EXPECT_THROW(TableSearch::build(c(), "FUEL", "ID\" = 1 OR \"ID", "=", "1", false), AppError);
    EXPECT_THROW(TableSearch::build(c(), "FUEL", "ID", "; DROP", "1", false), AppError);
    EXPECT_THROW(TableSearch::build(c(), "USERS", "PASSWORD", "=", "x", false), AppError);
}

// The fixture adds no user, so the one admin row already exists once the database is opened.
TEST_F(TableSearchTest, TheUsersAreListedWithoutTheirPasswords)
{
    EXPECT_FALSE(TableSearch::columns(c(), "USERS").contains(QStringLiteral("PASSWORD"), Qt::CaseInsensitive));
    const TableSearch::Statement st = TableSearch::build(c(), "USERS", "USERNAME", "=", "admin", false);
    // A search on USERS names its columns instead of using *, so the dataset read back has no
    // PASSWORD column.
    EXPECT_FALSE(st.sql.contains(QLatin1String("*")));
    ASSERT_EQ(rows(st.sql, st.params), 1);
    EXPECT_EQ(dm.dataset(QStringLiteral("qryAdHocNoConn")).columnIndex(QStringLiteral("PASSWORD")), -1);
    EXPECT_EQ(TableSearch::tables().size(), 51);
}

} // namespace
