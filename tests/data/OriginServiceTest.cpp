// The service records that another record gives rise to: one row with its origin, the
// caller's columns and stamps, inside the caller's transaction; columns the writer owns or
// SERVICE lacks are refused before anything is written.
#include "data/AppError.h"
#include "data/OriginService.h"
#include "data/StoredFormat.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QString serviceVan = QStringLiteral("O'Hara's van");
// The milliseconds 789 must appear in both stamps as written.
const QDateTime moment(QDate(2024, 3, 9), QTime(14, 5, 6, 789));

class OriginServiceTest : public ::testing::Test {
protected:
    void SetUp() override { Builders::addVehicle(db, {.idName = serviceVan}); }
    int services() { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM SERVICE")).toInt(); }

    TempDatabase file;
    // db is built from file.path(), which works only because file is declared first and so is
    // constructed first.
    Connection db{file.path()};
};

TEST_F(OriginServiceTest, InsertsOneTaggedAndStampedRow)
{
    // {16, 42} become MID and SID; the lower-case "type" key fills TYPE, and the null ODOMETER
    // stays NULL.
    const qint64 id = OriginService::insert(
        db, {16, 42},
        {{"DATE", StoredFormat::dateValue(QDate(2024, 2, 29))}, {"VEHICLEID", serviceVan}, {"ODOMETER", QVariant()},
         {"NAME", QStringLiteral("Brakes squeal")}, {"type", 2}},
        QStringLiteral("admin"), moment);
    ASSERT_GT(id, 0);
    EXPECT_EQ(services(), 1);
    // Joining every column into one text compares the whole row at once; quote() turns the NULL
    // ODOMETER into the text NULL, since a bare NULL would make the whole concatenation NULL.
    const QString row =
        db.scalar(QStringLiteral("SELECT \"DATE\" || '|' || VEHICLEID || '|' || quote(ODOMETER) || '|' || NAME || '|' || "
                                 "MID || '|' || SID || '|' || TYPE || '|' || CREATEDBY || '|' || CREATEDON || '|' || "
                                 "MODIFIEDBY || '|' || MODIFIEDON FROM SERVICE WHERE ID = ?"),
                  {id})
            .toString();
    EXPECT_EQ(row, "2024-02-29|O'Hara's van|NULL|Brakes squeal|16|42|2|admin|2024-03-09 14:05:06.789|admin|"
                   "2024-03-09 14:05:06.789");
}

TEST_F(OriginServiceTest, JoinsTheCallersTransaction)
{
    {
        Transaction tx(db);
        // The row is visible through db while the transaction is open, so the insert ran inside
        // it.
        OriginService::insert(db, {16, 1}, {{"VEHICLEID", serviceVan}}, QStringLiteral("admin"), moment);
        EXPECT_EQ(services(), 1);
    } // rolled back with the caller's operation
    EXPECT_EQ(services(), 0);
}

TEST_F(OriginServiceTest, RefusesColumnsItOwnsOrThatServiceLacks)
{
    // The last name holds a double quote and a comma, so spliced into SQL it would read as two
    // columns; it must be refused like the others with InvalidArgument.
    for (const char* column : {"MID", "sid", "CREATEDBY", "MODIFIEDON", "ID", "NOSUCHCOLUMN", "NAME\" , \"MID"}) {
        try {
            OriginService::insert(db, {16, 1}, {{"NAME", QStringLiteral("x")}, {QLatin1String(column), 1}},
                                  QStringLiteral("admin"), moment);
            ADD_FAILURE() << column << " was taken";
        } catch (const AppError& e) {
            EXPECT_EQ(e.className(), ErrorClass::InvalidArgument) << column;
        }
    }
    // All seven names are refused before any write, so the table stays empty.
    EXPECT_EQ(services(), 0);
}

TEST_F(OriginServiceTest, AnEmptyUserIsStoredAsNull)
{
    const qint64 id = OriginService::insert(db, {15, 7}, {{"VEHICLEID", serviceVan}}, QString(), moment);
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT CREATEDBY FROM SERVICE WHERE ID = ?"), {id}).isNull());
}

} // namespace
