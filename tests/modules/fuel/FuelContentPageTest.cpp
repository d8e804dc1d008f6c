// The Fuel Content page: the brands in the current vehicle's tank from its own fill-ups in
// odometer order, and a vehicle whose tank capacity is of no use.
#include "modules/fuel/FuelContentPage.h"

#include "pages/record/ChartView.h"
#include "shell/Session.h"
#include "support/PageTest.h"
#include "support/ChartPointPrint.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The quotes in the name would break a statement built by pasting the name in.
const QString car = QStringLiteral("Car 'one'");
const QString van = QStringLiteral("Van");

// Each test starts with brands A and B listed, both vehicles' tanks at 50 and the car current.
class FuelContentPageTest : public PageTest<FuelContentPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        for (const char* brand : {"A", "B"})
            Builders::insertRow(conn(), QStringLiteral("LIST"),
                                {{"TYPE", "17"}, {"VALUE", QString::fromLatin1(brand)}, {"ACTIVE", 1}});
        Builders::addVehicle(conn(), {.idName = car});
        Builders::addVehicle(conn(), {.idName = van});
        setTank(car, 50);
        setTank(van, 50);
        Session::instance().setCurrentVehicle(car);
    }

    // A QVariant lets the tests store NULL, 0 or a text as the capacity.
    void setTank(const QString& vehicle, const QVariant& capacity)
    {
        conn().exec(QStringLiteral("UPDATE VEHICLE SET FUELTANK = ? WHERE IDNAME = ?"), {capacity, vehicle});
    }

    // The date only matters when two fill-ups share an odometer.
    void fill(const QString& vehicle, double odometer, const char* brand, double quantity, bool full,
              const QDate& date = QDate(2024, 1, 1))
    {
        Builders::addFill(conn(), {.vehicle = vehicle, .odometer = odometer, .quantity = quantity, .full = full,
                                   .date = date, .brand = QString::fromLatin1(brand)});
    }

    // Runs the page and returns the chart's mark texts, brand and share.
    QStringList run()
    {
        click(QStringLiteral("btnRunFuelContent"));
        return page->chart()->markTexts();
    }

    bool noTankData() const { return page->findChild<QLabel*>(QStringLiteral("notankdata"))->isVisible(); }
};

TEST_F(FuelContentPageTest, TheVehiclesOwnFillUpsInOdometerOrder)
{
    // Stored out of odometer order, with another vehicle's fill-ups between them.
    fill(car, 1300, "A", 25, false);
    fill(van, 1100, "B", 50, true);
    fill(car, 1000, "A", 50, true);
    fill(van, 1250, "B", 45, false);
    fill(car, 1200, "B", 20, false);
    openPage();
    // Only the car's fill-ups by odometer count: 50 of A fills it; 20 of B leaves A 30, B 20; 25
    // of A replaces half of that mix, leaving A 15, B 10, plus 25 A: 40 and 10, so 80 and 20.
    EXPECT_EQ(run(), (QStringList{"A 80.00", "B 20.00"}));
    EXPECT_FALSE(noTankData());
    EXPECT_EQ(page->chart()->points(), (QList<ChartPoint>{{1, 80, "A"}, {2, 20, "B"}}));
}

TEST_F(FuelContentPageTest, FillUpsAtOneOdometerByDateThenStored)
{
    // The later fill-up at the same odometer comes second, whatever its ID.
    fill(car, 1000, "B", 20, false, QDate(2024, 1, 2));
    // At one odometer the earlier date comes first: A 50, then B 20 replacing 20 of A, 60 to 40.
    fill(car, 1000, "A", 50, true, QDate(2024, 1, 1));
    openPage();
    EXPECT_EQ(run(), (QStringList{"A 60.00", "B 40.00"}));
}

TEST_F(FuelContentPageTest, AFillUpLargerThanTheTankLeavesNoNegativeShare)
{
    fill(car, 1000, "A", 60, true);
    fill(car, 1100, "B", 70, true);
    openPage();
    // The 70 of B replaces the whole tank, so A's share ends at 0, not below it.
    EXPECT_EQ(run(), (QStringList{"B 100.00"}));
}

TEST_F(FuelContentPageTest, AFillUpWithoutAQuantityStopsTheRunAndThePieStays)
{
    fill(car, 1000, "A", 50, true);
    fill(car, 1200, "B", 20, false);
    openPage();
    EXPECT_EQ(run(), (QStringList{"A 60.00", "B 40.00"}));
    fill(car, 1300, "A", 25, false);
    // A fill-up without a quantity stops the run with an error; the previous pie stays shown.
    conn().exec(QStringLiteral("UPDATE FUEL SET QUANTITY = NULL WHERE ODOMETER = 1300"));
    dialogs.expect(Kind::Error, "has no quantity");
    EXPECT_EQ(run(), (QStringList{"A 60.00", "B 40.00"}));
    EXPECT_FALSE(noTankData());
}

TEST_F(FuelContentPageTest, TankDataThatIsOfNoUseShowsTheNoticeAndAnEmptyPie)
{
    fill(car, 1000, "A", 30, true);
    openPage();
    EXPECT_EQ(run(), (QStringList{"A 60.00", "?? 40.00"}));
    // NULL, 0, a word and an empty text all count as no usable capacity: no marks, no points, and
    // the notice.
    for (const QVariant& capacity : {QVariant(), QVariant(QStringLiteral("0")), QVariant(QStringLiteral("full")),
                                     QVariant(QString())}) {
        setTank(car, capacity);
        EXPECT_TRUE(run().isEmpty()) << capacity.toString().toStdString();
        EXPECT_TRUE(noTankData());
        EXPECT_TRUE(page->chart()->points().isEmpty());
    }
    // A tank of 30 filled with 30 of A holds only A.
    setTank(car, 30);
    EXPECT_EQ(run(), (QStringList{"A 100.00"}));
    EXPECT_FALSE(noTankData());
}

} // namespace
