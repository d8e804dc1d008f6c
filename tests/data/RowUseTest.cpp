// Questions asked of the stored rows before a write: which tables still use a row, and which
// fill-up contradicts the order of a new one.
#include "data/Connection.h"
#include "data/FillUpOrder.h"
#include "data/RowReferences.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

class RowUseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        car = Builders::addVehicle(db, {.idName = QStringLiteral("Car")});
        spare = Builders::addVehicle(db, {.idName = QStringLiteral("Spare")});
    }

    TempDatabase file;
    Connection db{file.path()};
    qint64 car = 0;
    qint64 spare = 0;
};

TEST_F(RowUseTest, ReferringTablesAreTheOnesHoldingARowThatUsesTheRecord)
{
    EXPECT_TRUE(RowReferences::referringTables(db, QStringLiteral("VEHICLE"), car).isEmpty());
    Builders::addReading(db, {.vehicle = QStringLiteral("Car"), .odometer = 100});
    Builders::addFill(db, {.vehicle = QStringLiteral("Car"), .odometer = 100});
    EXPECT_EQ(RowReferences::referringTables(db, QStringLiteral("VEHICLE"), car),
              QStringList({QStringLiteral("FUEL"), QStringLiteral("ODOREADING")}));
    EXPECT_TRUE(RowReferences::referringTables(db, QStringLiteral("vehicle"), spare).isEmpty());
    EXPECT_TRUE(RowReferences::referringTables(db, QStringLiteral("VEHICLE"), 999999).isEmpty());

    EXPECT_TRUE(RowReferences::isForeignKeyRefusal(QStringLiteral("FOREIGN KEY constraint failed Unable to fetch row")));
    EXPECT_FALSE(RowReferences::isForeignKeyRefusal(QStringLiteral("database is locked")));
}

TEST_F(RowUseTest, AFillUpContradictsAnEarlierOneWithAHigherOdometerOrALaterOneWithALowerOne)
{
    const qint64 march = Builders::addFill(db, {.vehicle = QStringLiteral("Car"), .odometer = 12000,
                                                .date = QDate(2024, 3, 1)});
    Builders::addFill(db, {.vehicle = QStringLiteral("Car"), .odometer = 13000, .date = QDate(2024, 5, 1)});
    Builders::addFill(db, {.vehicle = QStringLiteral("Spare"), .odometer = 50000, .date = QDate(2024, 1, 1)});
    const struct {
        QDate date;
        double odometer;
        qint64 own;
        const char* other; // the contradicting fill-up's date; nullptr: none
    } cases[] = {
        {QDate(2024, 4, 1), 12500, 0, nullptr},      // between the two
        {QDate(2024, 6, 1), 13000, 0, nullptr},      // an equal odometer later is no contradiction
        {QDate(2024, 3, 1), 11000, 0, nullptr},      // the same day counts for neither order
        {QDate(2024, 6, 1), 12900, 0, "2024-05-01"}, // later, lower
        {QDate(2024, 2, 1), 12100, 0, "2024-03-01"}, // earlier, higher
        {QDate(2024, 2, 1), 14000, 0, "2024-03-01"}, // earlier, higher than both: the nearest in date
        {QDate(2024, 6, 1), 11000, 0, "2024-05-01"}, // lower than both: the nearest in date
        // The fill-up being edited is not compared with its own stored row.
        {QDate(2024, 5, 2), 12000, march, "2024-05-01"},
        {QDate(2024, 4, 30), 12000, march, nullptr},
    };
    for (const auto& c : cases) {
        const auto found = FillUpOrder::contradicting(db, QStringLiteral("Car"), c.date, c.odometer, c.own);
        EXPECT_EQ(found.has_value(), c.other != nullptr) << c.date.toString(Qt::ISODate).toStdString() << " "
                                                        << c.odometer;
        if (found && c.other) {
            EXPECT_EQ(found->date, QString::fromLatin1(c.other)) << c.odometer;
        }
    }
}

} // namespace
