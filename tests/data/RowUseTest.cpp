// Questions asked of the stored rows before a write: which tables still use a row, and which
// fill-up contradicts the order of a new one (and the question that names it).
#include "data/Connection.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "modules/fuel/store/FillUpOrder.h"
#include "data/RowReferences.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <random>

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

// The question before the save names both fill-ups as the user reads them; a row without a
// stored date or odometer, or one in order, asks nothing.
TEST_F(RowUseTest, TheOrderQuestionNamesBothFillUps)
{
    Builders::addFill(db, {.vehicle = QStringLiteral("Car"), .odometer = 12000, .date = QDate(2024, 3, 1)});
    const QString format = DisplayFormats::current().shortDateFormat;
    const struct {
        QVariant date;
        QVariant odometer;
        bool asked;
    } cases[] = {
        {QStringLiteral("2024-02-01"), 12100.5, true}, // earlier, higher
        {QStringLiteral("2024-04-01"), 12500, false},  // in order
        {QVariant(), 11000, false},                    // no date
        {QStringLiteral("2024-04-01"), QVariant(), false}, // no odometer
    };
    for (const auto& c : cases) {
        const auto question = FillUpOrder::question(db, QStringLiteral("Car"), c.date, c.odometer, 0);
        ASSERT_EQ(question.has_value(), c.asked) << c.date.toString().toStdString();
        if (!question)
            continue;
        const QString typed = StoredFormat::formatNumber(12100.5, 10, DisplayFormats::current().decimalSeparator);
        for (const QString& part : {QDate(2024, 3, 1).toString(format), QStringLiteral("12000"),
                                    QDate(2024, 2, 1).toString(format), typed})
            EXPECT_TRUE(question->contains(part)) << question->toStdString() << " lacks " << part.toStdString();
        EXPECT_LT(question->indexOf(QDate(2024, 3, 1).toString(format)), question->indexOf(typed));
    }
}

// The answer over every dated fill-up of the vehicle: each one that contradicts, nearest in
// date first, then the lowest ID.
std::optional<FillUpOrderBreak> overEveryFillUp(const Connection& db, const QString& vehicle, const QDate& date,
                                                double odometer, qint64 ownId)
{
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT substr(\"DATE\", 1, 10) AS D, ODOMETER FROM FUEL "
                       "WHERE VEHICLEID = ? AND ID <> ? AND \"DATE\" IS NOT NULL AND \"DATE\" <> '' "
                       "AND ODOMETER IS NOT NULL AND ODOMETER <> '' "
                       "AND ((substr(\"DATE\", 1, 10) < ? AND ODOMETER > ?) "
                       "OR (substr(\"DATE\", 1, 10) > ? AND ODOMETER < ?)) "
                       "ORDER BY abs(julianday(substr(\"DATE\", 1, 10)) - julianday(?)), ID LIMIT 1"),
        {vehicle, ownId, day, odometer, day, odometer, day});
    if (!q.next())
        return std::nullopt;
    return FillUpOrderBreak{q.value(0).toString(), q.value(1).toDouble()};
}

// While the other fill-ups of the vehicle are in order among themselves, the two neighbouring
// days give the answer that looking at every fill-up gives: several fill-ups a day, dates
// stored with a time, a fill-up without date, another vehicle, probes anywhere.
TEST_F(RowUseTest, TheNeighbouringDaysAnswerAsEveryFillUpDoesWhileTheOthersAreInOrder)
{
    std::mt19937 random(36);
    std::vector<qint64> ids;
    std::vector<std::pair<QDate, double>> stored;
    QDate day(2023, 1, 1);
    double odometer = 10000;
    for (int i = 0; i < 80; ++i) {
        if (random() % 3 != 0)
            day = day.addDays(1 + int(random() % 9));
        odometer += double(random() % 4) * 150; // equal odometers now and then
        const QString text = random() % 5 == 0 ? day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 08:30:00.000")
                                               : day.toString(QStringLiteral("yyyy-MM-dd"));
        stored.emplace_back(day, odometer);
        ids.push_back(Builders::insertRow(db, QStringLiteral("FUEL"),
                                          {{QStringLiteral("VEHICLEID"), QStringLiteral("Car")},
                                           {QStringLiteral("DATE"), text},
                                           {QStringLiteral("ODOMETER"), odometer}}));
    }
    Builders::insertRow(db, QStringLiteral("FUEL"),
                        {{QStringLiteral("VEHICLEID"), QStringLiteral("Car")}, {QStringLiteral("ODOMETER"), 99}});
    Builders::addFill(db, {.vehicle = QStringLiteral("Spare"), .odometer = 1, .date = QDate(2030, 1, 1)});

    int found = 0;
    for (int probe = 0; probe < 600; ++probe) {
        // Near a stored fill-up, a few days and a few hundred units off either way.
        const auto& [near, nearOdometer] = stored[random() % stored.size()];
        const QDate date = near.addDays(int(random() % 21) - 10);
        const double at = nearOdometer + double(random() % 1201) - 600;
        const qint64 own = random() % 2 == 0 ? 0 : ids[random() % ids.size()];
        const auto neighbours = FillUpOrder::contradicting(db, QStringLiteral("Car"), date, at, own);
        const auto every = overEveryFillUp(db, QStringLiteral("Car"), date, at, own);
        const std::string what = date.toString(Qt::ISODate).toStdString() + " " + std::to_string(at) + " own "
            + std::to_string(own);
        ASSERT_EQ(neighbours.has_value(), every.has_value()) << what;
        if (every) {
            ++found;
            EXPECT_EQ(neighbours->date, every->date) << what;
            EXPECT_EQ(neighbours->odometer, every->odometer) << what;
        }
    }
    EXPECT_GT(found, 100); // the probes met contradictions often, and agreement too
    EXPECT_LT(found, 500);
}

// Where the other fill-ups already break the order somewhere (the user let one stand), a
// fill-up that fits between its neighbours is not asked about that old break again.
TEST_F(RowUseTest, AnOldBreakElsewhereIsNotAskedAboutAgain)
{
    Builders::addFill(db, {.vehicle = QStringLiteral("Car"), .odometer = 90000, .date = QDate(2024, 1, 10)});
    Builders::addFill(db, {.vehicle = QStringLiteral("Car"), .odometer = 10000, .date = QDate(2024, 2, 1)});
    Builders::addFill(db, {.vehicle = QStringLiteral("Car"), .odometer = 11000, .date = QDate(2024, 3, 1)});
    EXPECT_FALSE(FillUpOrder::contradicting(db, QStringLiteral("Car"), QDate(2024, 4, 1), 12000, 0));
    const auto lower = FillUpOrder::contradicting(db, QStringLiteral("Car"), QDate(2024, 4, 1), 10500, 0);
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->date, QStringLiteral("2024-03-01"));
}

} // namespace
