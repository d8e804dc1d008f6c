// The writing of an import: fill-ups inserted once each, in odometer order, with the figures
// the consumption run gives them among the vehicle's stored fill-ups; progress told as it goes;
// a cancel at any report leaves nothing behind.
#include "data/Connection.h"
#include "data/FuelAverage.h"
#include "data/RecordImport.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

const QString importCar = QStringLiteral("CAR-1");

struct ImportCancelled {};

class RecordImportTest : public ::testing::Test {
protected:
    void SetUp() override { Builders::addVehicle(c, {.idName = importCar, .fuelType1 = QStringLiteral("Petrol")}); }

    // Fill-ups of a file in a shuffled order: every 100 km, some partial, one missed.
    std::vector<ImportedRow> fileRows(int count, double from)
    {
        std::vector<ImportedRow> rows;
        for (int i = 0; i < count; ++i) {
            ImportedRow row;
            row.fileLine = i + 2;
            row.table = QStringLiteral("FUEL");
            row.values = {{QStringLiteral("DATE"), QDate(2020, 1, 1).addDays(i)},
                          {QStringLiteral("ODOMETER"), from + 100.0 * i},
                          {QStringLiteral("QUANTITY"), 7.0 + (i % 5)},
                          {QStringLiteral("FULL"), i % 3 != 1},
                          {QStringLiteral("COST"), 10.5 + i}};
            if (i == 0)
                row.references.push_back({20, QString(), QStringLiteral("Imported Super"), QStringLiteral("imp_added_product")});
            rows.push_back(std::move(row));
        }
        std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
        return rows;
    }

    TempDatabase db;
    Connection c{db.path()};
};

TEST_F(RecordImportTest, FillUpsGoInOnceInOdometerOrderWithTheirFigures)
{
    // Stored fill-ups below and among the imported ones.
    for (const double odometer : {500.0, 1000.0, 5050.0})
        Builders::addFill(c, {.vehicle = importCar, .odometer = odometer, .quantity = 9, .fuelType = QStringLiteral("Petrol")});
    FuelAverage::run(c, importCar, FuelAverage::settings(2, QStringLiteral("Petrol"), QString()));
    const std::vector<ImportedRow> rows = fileRows(1200, 1000.5);
    std::vector<std::pair<int, int>> reports;
    QStringList log;
    RecordImport::Settings settings = RecordImport::Settings::current();
    settings.progress = [&reports](int written, int total) { reports.emplace_back(written, total); };
    EXPECT_EQ(RecordImport::write(c, importCar, rows, log, settings), 1200);

    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{500, 1200}, {1000, 1200}, {1200, 1200}}));
    // One insert each, IDs in odometer order among the new rows.
    QSqlQuery q = c.exec(QStringLiteral("SELECT ODOMETER FROM FUEL WHERE ODOMETER > 1000 AND ODOMETER <> 5050 ORDER BY ID"));
    double previous = 0;
    int seen = 0;
    while (q.next()) {
        EXPECT_GT(q.value(0).toDouble(), previous);
        previous = q.value(0).toDouble();
        ++seen;
    }
    EXPECT_EQ(seen, 1200);
    // The figures were right when written: the whole run finds nothing to change, the stored
    // fill-ups among them included.
    Transaction tx(c);
    const FuelAverage::Result again = FuelAverage::run(c, importCar, FuelAverage::settings(2, QStringLiteral("Petrol"), QString()));
    EXPECT_EQ(again.rowsWritten, 0);
    EXPECT_GT(c.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE CONSUMPTION > 0")).toInt(), 700);
    EXPECT_EQ(log.count(QStringLiteral("1 record successfully added! Total records added: 1200")), 1);
    EXPECT_EQ(log.first(), QStringLiteral("1 fuel product has been successfully added! - Imported Super"));
}

// Rows of two sets of columns in turn each go in with their own columns; each written row
// logs the added-record text with the count so far, whatever the text's wording (markers at
// either end, none, or beside other percent signs).
TEST_F(RecordImportTest, RowsOfOtherColumnsAndTheLogTextsAsWorded)
{
    const QString texts[] = {QStringLiteral("Total records added: %1"), QStringLiteral("%1 added"),
                             QStringLiteral("added (no count)"), QStringLiteral("100% sure: %1"),
                             QStringLiteral("%1 of %2"), QStringLiteral("%10 and %1")};
    int vehicle = 0;
    for (const QString& text : texts) {
        const QString car = QStringLiteral("LOG-%1").arg(++vehicle);
        Builders::addVehicle(c, {.idName = car, .fuelType1 = QStringLiteral("Petrol")});
        std::vector<ImportedRow> rows = fileRows(4, 100);
        for (std::size_t i = 0; i < rows.size(); i += 2)
            rows[i].values.pop_back(); // without COST
        RecordImport::Settings settings = RecordImport::Settings::current();
        settings.texts.recordAdded = text;
        QStringList log;
        EXPECT_EQ(RecordImport::write(c, car, rows, log, settings), 4);
        const QStringList added = log.mid(log.size() - 4);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(added[n - 1], text.arg(n)) << qPrintable(text);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE VEHICLEID = ? AND COST IS NULL"), {car}).toInt(), 2);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE VEHICLEID = ? AND COST > 10"), {car}).toInt(), 2);
    }
}

TEST_F(RecordImportTest, ACancelAtAReportLeavesNothing)
{
    const int lists = c.scalar(QStringLiteral("SELECT COUNT(*) FROM LIST")).toInt();
    for (const int at : {500, 1000, 1100}) {
        QStringList log;
        RecordImport::Settings settings = RecordImport::Settings::current();
        settings.progress = [at](int written, int) {
            if (written >= at)
                throw ImportCancelled{};
        };
        EXPECT_THROW(RecordImport::write(c, importCar, fileRows(1100, 100), log, settings), ImportCancelled);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt(), 0) << at;
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LIST")).toInt(), lists) << at;
        EXPECT_FALSE(c.inTransaction());
    }
}

} // namespace
