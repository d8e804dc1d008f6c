// The Fuel page offscreen on a copy of the default database: its checks, calculators, alarms,
// the writes of a save and a delete, the entry for prefilled fill-ups and the own-stock switch.
#include "modules/fuel/FuelPage.h"

#include "data/MainFigures.h"
#include "modules/dashboard/DueAlarm.h"
#include "modules/dashboard/MainReminderPanel.h"
#include "modules/dashboard/MainSummaryPanel.h"
#include "shell/Clock.h"
#include "shell/CurrentVehicleFollow.h"
#include "shell/ErrorLog.h"
#include "support/StatementCounter.h"
#include "support/WriteWatch.h"
#include "support/CommitNotices.h"
#include "modules/fuel/PopupNote.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RowColouring.h"
#include "shell/Session.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A vehicle name that would break a statement built by pasting it in.
const QString fuelVan = QStringLiteral("O'Neil's van");
const QString petrol = QStringLiteral("Petrol");

class FuelPageTest : public PageTest<FuelPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(fuelVan);
        // Method 2 (quantity per 100 distance units); alarm band 5..9.
        Builders::addVehicle(conn(), {.idName = fuelVan, .fuelType1 = petrol, .alarm1 = 5.0, .alarm2 = 9.0});
        Builders::addVehicle(conn(), {.idName = QStringLiteral("Other car"), .fuelType1 = petrol});
        dm.mainFigures().reset();
    }

    int fillUps() { return count(QStringLiteral("SELECT COUNT(*) FROM FUEL")); }

    qint64 addFill(double odometer, double quantity, bool full = true)
    {
        return Builders::addFill(conn(), {.vehicle = fuelVan, .odometer = odometer, .quantity = quantity, .full = full});
    }

    // The page as the Main page's vehicle pick and the Fuel button leave it.
    FuelPage& makePage()
    {
        dm.mainFigures().setVehicle(fuelVan);
        return openPage();
    }

    // New, with the mandatory fields filled as a user does (on the day of the builders' fill-ups).
    void newFillUp(const QString& odometer, const QString& quantity, bool full = true)
    {
        click(QStringLiteral("btnNewFuel"));
        type(QStringLiteral("dbfueldate"), QStringLiteral("2024-01-01"));
        type(QStringLiteral("dbfuelodometer"), odometer);
        type(QStringLiteral("dbfuelquantity"), quantity);
        type(QStringLiteral("dbfuelcost"), QStringLiteral("60"));
        pick(QStringLiteral("dbfuelfueltype"), petrol);
        if (full)
            widget<QCheckBox>(QStringLiteral("dbfuelfull"))->click();
    }

    // A full fill-up whose Save fails at its last write, the recomputed figures, after the
    // row and its reading were written: the whole operation is rolled back.
    void saveRolledBackAfterItsWrites(const QString& odometer)
    {
        conn().exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS refuse_consumption BEFORE UPDATE OF CONSUMPTION ON FUEL "
                                   "WHEN NEW.CONSUMPTION > 0 BEGIN SELECT RAISE(ABORT, 'consumption refused'); END"));
        newFillUp(odometer, QStringLiteral("40"));
        dialogs.expect(Kind::Error, "consumption refused");
        click(QStringLiteral("btnSaveFuel"));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ODOREADING WHERE ODOMETER = ?", {odometer.toDouble()}).toInt(), 0);
    }

    std::optional<double> stored(const char* column, qint64 id)
    {
        const QVariant v = scalar(QStringLiteral("SELECT %1 FROM FUEL WHERE ID = ?").arg(QLatin1String(column)), {id});
        return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
    }
    qint64 newestId() { return scalar(QStringLiteral("SELECT MAX(ID) FROM FUEL")).toLongLong(); }
};

TEST_F(FuelPageTest, MainPageCostFiguresFollowASavedFillUp)
{
    addFill(10000, 40); // cost 0
    Builders::addReading(conn(), {.vehicle = fuelVan, .odometer = 10000});
    MainSummaryPanel mainPanel(dm); // the Main page's figures, as the vehicle pick leaves them
    mainPanel.vehicleChosen(fuelVan);
    makePage();
    const auto figure = [&](const char* name) { return mainPanel.field(QLatin1String(name))->text(); };
    EXPECT_EQ(figure("f1"), "0.00");
    EXPECT_EQ(figure("covereddistance"), "0");

    newFillUp(QStringLiteral("10500"), QStringLiteral("40")); // cost 60
    click(QStringLiteral("btnSaveFuel"));
    ASSERT_EQ(fillUps(), 2);
    CommitNotices::deliver(); // no "Refresh Data"
    EXPECT_EQ(figure("f1"), "60.00");
    EXPECT_EQ(figure("f3"), "60.00");
    EXPECT_EQ(figure("d1"), "500");
    EXPECT_EQ(figure("covereddistance"), "500");

    // A save that fails changes no figure.
    saveRolledBackAfterItsWrites(QStringLiteral("11000"));
    CommitNotices::deliver();
    EXPECT_EQ(figure("f1"), "60.00");
    EXPECT_EQ(figure("d1"), "500");
}

TEST_F(FuelPageTest, TwoListenersHearEachSaveOnceAndNothingOfARollback)
{
    addFill(10000, 40);
    makePage();
    CommitNotices::deliver(); // what the pick wrote is told before the test listens
    std::vector<QSet<QString>> first;
    std::vector<QSet<QString>> second;
    QObject listeners;
    QObject::connect(&dm, &DataModule::committed, &listeners, [&](const CommitNotice& n) { first.push_back(n.tables()); });
    QObject::connect(&dm, &DataModule::committed, &listeners, [&](const CommitNotice& n) { second.push_back(n.tables()); });

    // The row, its reading and the recomputed figures: one operation, one notice.
    newFillUp(QStringLiteral("10500"), QStringLiteral("40"));
    click(QStringLiteral("btnSaveFuel"));
    ASSERT_EQ(fillUps(), 2);
    const QSet<QString> written{QStringLiteral("FUEL"), QStringLiteral("ODOREADING")};
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], written);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], written);

    // Rolled back after the row and the reading were written: nothing is told.
    saveRolledBackAfterItsWrites(QStringLiteral("11000"));
    EXPECT_EQ(fillUps(), 2);
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(FuelPageTest, DistributionMayNotExceedTheMileage)
{
    addFill(12000, 40);
    makePage();
    const struct {
        QStringList parts; // UPHILL, DIRTROAD, ...
        const char* mileage;
        bool saved;
    } cases[] = {
        {{"30", "20"}, "50", true},
        {{"30", "21"}, "50", false},
        {{"", "", "", "", "", "", "50"}, "50", true},
        {{"60"}, "", true}, // no mileage: nothing to compare with
    };
    const QStringList columns = {"UPHILL", "DIRTROAD", "CAPITAL", "COUNTYDOWN", "OUTOFTOWN", "GROUND", "TRAFFICJAM"};
    double odometer = 12050;
    for (const auto& c : cases) {
        const int before = fillUps();
        newFillUp(QString::number(odometer), QStringLiteral("10"));
        EXPECT_EQ(text("dbfuelmileage"), "50"); // from the previous fill-up, 50 below
        page->setEditorText(QStringLiteral("MILEAGE"), QString::fromLatin1(c.mileage));
        for (int i = 0; i < c.parts.size(); ++i)
            page->setEditorText(columns.at(i), c.parts.at(i));
        if (!c.saved)
            dialogs.expect(Kind::Warning, "Total amount of mileage distribution is more than the mileage value!");
        click(QStringLiteral("btnSaveFuel"));
        EXPECT_EQ(fillUps(), c.saved ? before + 1 : before) << c.parts.join(u'+').toStdString();
        if (c.saved)
            odometer += 50;
        else
            click(QStringLiteral("btnCancelFuel"));
    }
}

TEST_F(FuelPageTest, MileageFromThePreviousFillUpOfTheVehicle)
{
    addFill(12000, 40);
    Builders::addFill(conn(), {.vehicle = QStringLiteral("Other car"), .odometer = 12400, .quantity = 40});
    makePage();
    const struct {
        const char* odometer;
        const char* mileage;
        bool editable;
    } cases[] = {
        {"12500", "500", false},
        {"12000.5", "0.5", false},
        {"11000", "0", true}, // below the previous fill-up: the user types the distance
    };
    click(QStringLiteral("btnNewFuel"));
    for (const auto& c : cases) {
        type(QStringLiteral("dbfuelodometer"), QString::fromLatin1(c.odometer));
        EXPECT_EQ(text("dbfuelmileage"), c.mileage) << c.odometer;
        EXPECT_EQ(enabled(QStringLiteral("dbfuelmileage")), c.editable) << c.odometer;
    }
    // Without CalculateFuelMileage the button still computes it.
    setConfig(ConfigKeys::CalculateFuelMileage, false);
    type(QStringLiteral("dbfuelodometer"), QStringLiteral("12300"));
    EXPECT_EQ(text("dbfuelmileage"), "0");
    click(QStringLiteral("btncalcfuelmileage"));
    EXPECT_EQ(text("dbfuelmileage"), "300");
}

TEST_F(FuelPageTest, EqualsButtonsLeaveTheTargetWithoutADivisor)
{
    makePage();
    const struct {
        const char* button;
        const char* cost;
        const char* quantity;
        const char* unitPrice;
        const char* target;
        const char* expected;
    } cases[] = {
        {"btncalcfuelquantity", "60", "40", "1.5", "dbfuelquantity", "40.00"},
        {"btncalcfuelquantity", "60", "40", "0", "dbfuelquantity", "40"},   // divisor 0: unchanged
        {"btncalcfuelunitprice", "60", "0", "1.5", "dbfuelunitprice", "1.5"}, // divisor 0: unchanged
        {"btncalcfuelunitprice", "60", "40", "9", "dbfuelunitprice", "1.50"},
        {"btncalcfuelcost", "1", "40", "1.25", "dbfuelcost", "50.00"},
        {"btncalcfuelcost", "7", "40", "", "dbfuelcost", "7"},                // a source empty: nothing
    };
    click(QStringLiteral("btnNewFuel"));
    for (const auto& c : cases) {
        type(QStringLiteral("dbfuelcost"), QString::fromLatin1(c.cost));
        type(QStringLiteral("dbfuelquantity"), QString::fromLatin1(c.quantity));
        type(QStringLiteral("dbfuelunitprice"), QString::fromLatin1(c.unitPrice));
        click(QString::fromLatin1(c.button));
        EXPECT_EQ(text(QString::fromLatin1(c.target)), c.expected) << c.button << " " << c.unitPrice;
    }
    EXPECT_EQ(page->dataset().field(QStringLiteral("QUANTITY")).toDouble(), 40.0); // the row holds what is shown
}

TEST_F(FuelPageTest, AlarmForANewClosingFillUpAndNoneForAPartialOne)
{
    addFill(10000, 40);
    makePage();
    const struct {
        const char* odometer;
        const char* quantity;
        bool full;
        bool lower;
        bool upper;
    } cases[] = {
        {"10500", "50", true, false, true},  // 10 per 100 > 9
        {"11000", "20", true, true, false},  // 4 per 100 < 5
        {"11500", "50", false, false, false}, // partial: no consumption to check
        {"12000", "35", true, false, false}, // the segment of 1000 with 85: 8.5, inside the band
    };
    for (const auto& c : cases) {
        page->lowerAlarm()->hide();
        page->upperAlarm()->hide();
        newFillUp(QString::fromLatin1(c.odometer), QString::fromLatin1(c.quantity), c.full);
        click(QStringLiteral("btnSaveFuel"));
        EXPECT_EQ(page->lowerAlarm()->isVisible(), c.lower) << c.odometer;
        EXPECT_EQ(page->upperAlarm()->isVisible(), c.upper) << c.odometer;
    }
    EXPECT_EQ(page->upperAlarm()->objectName(), "popupnote2");
    EXPECT_EQ(page->upperAlarm()->title(), "Alarm");
    EXPECT_EQ(page->upperAlarm()->text(), "Fuel consumption is higher than defined in the alarm setting!");
    EXPECT_EQ(page->lowerAlarm()->text(), "Fuel consumption is less than defined in the alarm setting!");
    EXPECT_EQ(page->upperAlarm()->pos(), QPoint(50, 50));
    EXPECT_TRUE(page->upperAlarm()->isWindow()); // a notice beside the window, not a modal dialog
}

// Everything that follows a fill-up's save once it has committed (the page's own steps and every
// listener of the Main page, the due-item alarm and the current vehicle's follower) runs at most
// eight statements; the listeners show the saved fill-up.
TEST_F(FuelPageTest, ASavedFillUpsFollowUpRunsAtMostEightStatements)
{
    fixToday(QDate(2024, 3, 1));
    addFill(10000, 40);
    // The figures a save left on the first fill-up (a chain's start): the save below writes
    // only its own row.
    conn().exec(QStringLiteral("UPDATE FUEL SET MILEAGE = 0, CONSUMPTION = 0"));
    Builders::addReading(conn(), {.vehicle = fuelVan, .odometer = 10000});
    Builders::addService(conn(), {.vehicle = fuelVan, .name = QStringLiteral("Brakes"), .dueOdometer = 10900});
    Builders::addReminder(conn(), {.vehicle = fuelVan, .startDate = Clock::today().addDays(-1),
                                   .endDate = Clock::today().addDays(30)});
    MainSummaryPanel summary(dm);
    MainReminderPanel reminders(dm);
    summary.setReminderSteps([&](const QString& vehicle) { reminders.vehicleChosen(vehicle); });
    DueAlarm alarm(dm);
    CurrentVehicleFollow follow(dm);
    summary.vehicleChosen(fuelVan);
    alarm.refresh();
    makePage();
    CommitNotices::deliver();
    ASSERT_FALSE(alarm.isRaised()); // the brakes are 900 ahead, more than the 500 of the window

    std::optional<StatementCounter> counter;
    QObject listening;
    QObject::connect(&dm, &DataModule::committed, &listening, [&] {
        if (!counter)
            counter.emplace(conn().handle()); // from right after the commit
    });
    newFillUp(QStringLiteral("10500"), QStringLiteral("40"));
    click(QStringLiteral("btnSaveFuel"));
    CommitNotices::deliver();
    ASSERT_TRUE(counter.has_value());
    EXPECT_LE(counter->count(), 8) << counter->listing().toStdString();
    EXPECT_EQ(summary.field(QStringLiteral("odometer"))->text(), "10500");
    EXPECT_EQ(summary.field(QStringLiteral("f1"))->text(), "60.00");
    EXPECT_TRUE(alarm.isRaised()); // 400 ahead now: within the window
}

// The page shows the vehicle's fill-ups by the vehicle's name; renamed (by the Vehicle page's
// Save), the page goes on showing them under the new name, as do the Main page's figures.
TEST_F(FuelPageTest, TheFillUpsShownFollowARenameOfTheirVehicle)
{
    addFill(10000, 40);
    addFill(10500, 40);
    Builders::addFill(conn(), {.vehicle = QStringLiteral("Other car"), .odometer = 300});
    makePage();
    ASSERT_EQ(page->rowCount(), 2);
    conn().exec(QStringLiteral("UPDATE VEHICLE SET IDNAME = 'Van 2' WHERE IDNAME = ?"), {fuelVan});
    CommitNotices::deliver();
    ASSERT_EQ(page->rowCount(), 2);
    EXPECT_EQ(page->dataset().value(0, QStringLiteral("VEHICLEID")).toString(), "Van 2");
    EXPECT_EQ(page->dataset().value(1, QStringLiteral("VEHICLEID")).toString(), "Van 2");
    EXPECT_EQ(dm.mainFigures().vehicle(), "Van 2");
    EXPECT_EQ(dm.mainFigures().odometer().last, 10500.0);

    // Another vehicle renamed: the page keeps what it shows.
    conn().exec(QStringLiteral("UPDATE VEHICLE SET IDNAME = 'Other 2' WHERE IDNAME = 'Other car'"));
    CommitNotices::deliver();
    EXPECT_EQ(page->rowCount(), 2);
    EXPECT_EQ(dm.mainFigures().vehicle(), "Van 2");
}

TEST_F(FuelPageTest, SaveWritesRowReadingAndConsumptionInOneTransaction)
{
    const qint64 first = addFill(10000, 40);
    Builders::addReading(conn(), {.vehicle = fuelVan, .odometer = 10000});
    makePage();

    newFillUp(QStringLiteral("10500"), QStringLiteral("40"));
    click(QStringLiteral("btnSaveFuel"));
    const qint64 saved = newestId();
    ASSERT_NE(saved, first);
    EXPECT_EQ(stored("CONSUMPTION", saved), 8.0);
    EXPECT_EQ(stored("MILEAGE", saved), 500.0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = ? AND ODOMETER = 10500 AND SOURCE = 'Fuel'",
                     {fuelVan}).toInt(), 1);
    // The Main page's figures and the page's summary follow the save.
    CommitNotices::deliver();
    EXPECT_EQ(dm.mainFigures().odometer().last, 10500.0);
    EXPECT_EQ(dm.mainFigures().odometer().coveredDistance, 500.0);
    EXPECT_EQ(text("usedquantity1"), "80.00");
    EXPECT_EQ(text("avgconsumption1"), "16.00 l/100km"); // with the vehicle's unit
    EXPECT_EQ(text("fueltype1"), petrol);
    EXPECT_EQ(page->dataset().field(QStringLiteral("CONSUMPTION")).toDouble(), 8.0); // the grid shows it too

    // A failure after the row and the reading were written takes both back with it.
    conn().exec(QStringLiteral("CREATE TRIGGER refuse_figures BEFORE UPDATE OF CONSUMPTION ON FUEL "
                               "WHEN NEW.CONSUMPTION > 0 BEGIN SELECT RAISE(ABORT, 'figures refused'); END"));
    newFillUp(QStringLiteral("11000"), QStringLiteral("40"));
    dialogs.expect(Kind::Error, "figures refused");
    click(QStringLiteral("btnSaveFuel"));
    EXPECT_EQ(fillUps(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ODOREADING WHERE ODOMETER = 11000").toInt(), 0);
    EXPECT_EQ(dm.mainFigures().odometer().last, 10500.0);
    EXPECT_TRUE(enabled(QStringLiteral("btnSaveFuel"))); // the fill-up waits in the page
    EXPECT_EQ(text("dbfuelodometer"), "11000");
}

TEST_F(FuelPageTest, DeleteRecomputesTheFollowingFillUps)
{
    addFill(10000, 40);
    const qint64 middle = addFill(10300, 30);
    const qint64 last = addFill(10600, 30);
    makePage();
    dialogs.expect(Kind::Question, "Delete the fill-up of 2024-01-01 at the odometer 10300?", Answer::Yes);
    clickRow(middle);
    click(QStringLiteral("btnDeleteFuel"));
    EXPECT_EQ(fillUps(), 2);
    EXPECT_EQ(stored("MILEAGE", last), 600.0);
    EXPECT_EQ(stored("CONSUMPTION", last), 5.0);
    // The page shows the recomputed row and can save it again without a conflict.
    ASSERT_TRUE(page->dataset().locateId(last));
    EXPECT_EQ(page->dataset().field(QStringLiteral("MILEAGE")).toDouble(), 600.0);
    clickRow(last);
    type(QStringLiteral("dbfuelcost"), QStringLiteral("44"));
    click(QStringLiteral("btnSaveFuel"));
    EXPECT_EQ(scalar("SELECT COST FROM FUEL WHERE ID = ?", {last}).toDouble(), 44.0);
}

// After the odometer offset changed, the next save gives every fill-up of the vehicle its
// mileage and consumption with the new offset, and the grid shows them.
TEST_F(FuelPageTest, AfterTheOffsetChangedOneSaveRecomputesEveryFillUp)
{
    for (const double odometer : {10000.0, 10500.0, 11000.0, 11500.0})
        addFill(odometer, 42);
    makePage();
    newFillUp(QStringLiteral("12000"), QStringLiteral("42"));
    click(QStringLiteral("btnSaveFuel"));
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE MILEAGE = 500 AND CONSUMPTION = 8.4")), 4);

    setConfig(ConfigKeys::O_Offset, 1.05);
    newFillUp(QStringLiteral("12500"), QStringLiteral("42"));
    click(QStringLiteral("btnSaveFuel"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE MILEAGE = 525 AND CONSUMPTION = 8")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE MILEAGE = 500")), 0);
    ASSERT_EQ(page->rowCount(), 6);
    int shown = 0;
    for (int row = 0; row < page->rowCount(); ++row)
        shown += page->dataset().value(row, QStringLiteral("MILEAGE")).toDouble() == 525.0 ? 1 : 0;
    EXPECT_EQ(shown, 5);
}

TEST_F(FuelPageTest, OtherPagesOpenAPrefilledFillUp)
{
    makePage();
    ASSERT_TRUE(page->newWith({{"MID", 9}, {"SID", 4}, {"NOTE", QStringLiteral("Trip to the coast")}}));
    EXPECT_EQ(page->editorText(QStringLiteral("NOTE")), "Trip to the coast");
    EXPECT_EQ(text("dbfuelodometer"), ""); // New's defaults stay
    type(QStringLiteral("dbfueldate"), QStringLiteral("2024-02-01"));
    type(QStringLiteral("dbfuelodometer"), QStringLiteral("5000"));
    pick(QStringLiteral("dbfuelfueltype"), petrol);
    click(QStringLiteral("btnSaveFuel"));
    const qint64 id = newestId();
    EXPECT_EQ(scalar("SELECT MID FROM FUEL WHERE ID = ?", {id}).toInt(), 9);
    EXPECT_EQ(scalar("SELECT SID FROM FUEL WHERE ID = ?", {id}).toInt(), 4);
    EXPECT_EQ(scalar("SELECT VEHICLEID FROM FUEL WHERE ID = ?", {id}).toString(), fuelVan);
}

TEST_F(FuelPageTest, OwnStockSwitchAndTheWithdrawal)
{
    setConfig(ConfigKeys::SavePartMovements, true);
    const qint64 tank = Builders::addBatch(conn(), {.partNumber = QStringLiteral("FUEL"), .inStock = 50});
    conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET FUEL = 1, NAME = 'Tank' WHERE ID = ?"), {tank});
    const qint64 empty = Builders::addBatch(conn(), {.partNumber = QStringLiteral("FUEL"), .inStock = 0});
    conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET FUEL = 1 WHERE ID = ?"), {empty});
    Builders::addBatch(conn(), {.partNumber = QStringLiteral("OIL"), .inStock = 9}); // no fuel
    const QString label = QStringLiteral("%1-FUEL-50-Tank").arg(tank);
    makePage();
    newFillUp(QStringLiteral("5000"), QStringLiteral("60"));
    widget<QCheckBox>(QStringLiteral("dbfuelfromstock"))->click();
    EXPECT_TRUE(enabled(QStringLiteral("dbfuelstockid")));
    EXPECT_FALSE(enabled(QStringLiteral("dbfuelcost")));
    EXPECT_FALSE(enabled(QStringLiteral("btnexchange")));
    EXPECT_TRUE(enabled(QStringLiteral("dbfuelquantity")));
    EXPECT_EQ(text("dbfuelcost"), "0");
    EXPECT_EQ(text("dbfuelunitprice"), "0");
    // Only the fuel batches that hold stock.
    EXPECT_EQ(widget<PickCombo>(QStringLiteral("dbfuelstockid"))->items(), QStringList{label});

    dialogs.expect(Kind::Warning, "Missing data!"); // no batch chosen
    click(QStringLiteral("btnSaveFuel"));
    pick(QStringLiteral("dbfuelstockid"), label);
    dialogs.expect(Kind::Warning, "Fuel quantity is not enough in the selected inventory stock!");
    click(QStringLiteral("btnSaveFuel"));
    EXPECT_EQ(fillUps(), 0);

    // Taken in the fill-up's own save: the batch lowered, the movement and the used-part row.
    type(QStringLiteral("dbfuelquantity"), QStringLiteral("40"));
    click(QStringLiteral("btnSaveFuel"));
    const qint64 id = newestId();
    EXPECT_EQ(scalar("SELECT STOCKOK FROM FUEL WHERE ID = ?", {id}).toInt(), 1);
    EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {tank}).toDouble(), 10.0);
    // The used part is a line of the fill-up with the stamp every appended line gets.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED WHERE SID = ? AND PIID = ? AND FUEL = 1 AND QUANTITY = 40 "
                    "AND VEHICLEID = ? AND NAME = ? AND CREATEDBY = 'admin' AND MODIFIEDBY = 'admin' "
                    "AND MODIFIEDON = CREATEDON", {id, tank, fuelVan, petrol}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOVEMENT WHERE SID = ? AND MID = 8 AND ITEM = ? AND \"FROM\" = 'Part stock' "
                    "AND \"TO\" = 'Fuel' AND QUANTITY = 40 AND CLOSED = 1", {id, label}), 1);

    // Once lowered, the switch and the picker are locked and a later save lowers nothing.
    clickRow(id);
    EXPECT_FALSE(enabled(QStringLiteral("dbfuelfromstock")));
    EXPECT_FALSE(enabled(QStringLiteral("dbfuelstockid")));
    EXPECT_FALSE(enabled(QStringLiteral("dbfuelquantity")));
    page->setEditorText(QStringLiteral("NOTE"), QStringLiteral("again"));
    click(QStringLiteral("btnSaveFuel"));
    EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {tank}).toDouble(), 10.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED"), 1);
}

// Another installation took from the batch after the picker was filled: the batch is found by
// its ID, so what it still holds can be taken; more than that is refused and nothing is stored.
TEST_F(FuelPageTest, ABatchLoweredByAnotherInstallationAfterThePickerWasFilled)
{
    setConfig(ConfigKeys::SavePartMovements, true);
    const qint64 tank = Builders::addBatch(conn(), {.partNumber = QStringLiteral("FUEL"), .inStock = 35});
    conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET FUEL = 1, NAME = 'Tank' WHERE ID = ?"), {tank});
    const QString label = QStringLiteral("%1-FUEL-35-Tank").arg(tank);
    makePage();
    newFillUp(QStringLiteral("5000"), QStringLiteral("35"));
    widget<QCheckBox>(QStringLiteral("dbfuelfromstock"))->click();
    pick(QStringLiteral("dbfuelstockid"), label);
    {
        Connection other(db.path());
        other.exec(QStringLiteral("UPDATE PARTINVENTORY SET INSTOCK = 30 WHERE ID = ?"), {tank});
    }
    dialogs.expect(Kind::Warning, "Fuel quantity is not enough in the selected inventory stock!");
    click(QStringLiteral("btnSaveFuel"));
    type(QStringLiteral("dbfuelquantity"), QStringLiteral("0"));
    dialogs.expect(Kind::Warning, "The quantity must be a number above 0!");
    click(QStringLiteral("btnSaveFuel"));
    EXPECT_EQ(fillUps(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOVEMENT"), 0);
    EXPECT_TRUE(enabled(QStringLiteral("btnSaveFuel"))); // the fill-up waits in the page

    type(QStringLiteral("dbfuelquantity"), QStringLiteral("30"));
    click(QStringLiteral("btnSaveFuel"));
    const qint64 id = newestId();
    EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {tank}).toDouble(), 0.0);
    EXPECT_EQ(scalar("SELECT STOCKOK FROM FUEL WHERE ID = ?", {id}).toInt(), 1);
    EXPECT_EQ(scalar("SELECT STOCKID FROM FUEL WHERE ID = ?", {id}).toString(), label); // the label kept
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED WHERE SID = ? AND PIID = ? AND FUEL = 1", {id, tank}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOVEMENT WHERE SID = ? AND MID = 8", {id}), 1);

    // Deleting the fill-up gives nothing back.
    clickRow(id);
    dialogs.expect(Kind::Question, "Delete the fill-up", Answer::Yes);
    click(QStringLiteral("btnDeleteFuel"));
    EXPECT_EQ(fillUps(), 0);
    EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {tank}).toDouble(), 0.0);
}

// The guarded statement is the last word: when the batch was emptied between the check and the
// write, the whole save rolls back and the fill-up keeps STOCKOK unset. The user is told so in
// the page's own plain words; it is no failure of the program, so nothing is logged.
TEST_F(FuelPageTest, AWithdrawalThatLosesTheRaceWritesNothing)
{
    const qint64 tank = Builders::addBatch(conn(), {.partNumber = QStringLiteral("FUEL"), .inStock = 35});
    conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET FUEL = 1, NAME = 'Tank' WHERE ID = ?"), {tank});
    makePage();
    newFillUp(QStringLiteral("5000"), QStringLiteral("35"));
    widget<QCheckBox>(QStringLiteral("dbfuelfromstock"))->click();
    pick(QStringLiteral("dbfuelstockid"), QStringLiteral("%1-FUEL-35-Tank").arg(tank));
    // Another installation empties the batch once the fill-up row is written.
    conn().exec(QStringLiteral("CREATE TEMP TRIGGER race AFTER INSERT ON FUEL BEGIN "
                               "UPDATE PARTINVENTORY SET INSTOCK = 5 WHERE ID = %1; END").arg(tank));
    ErrorLog::ErrProc.clear();
    dialogs.expect(Kind::Warning, "Fuel quantity is not enough in the selected inventory stock! Fill-up is not possible!");
    click(QStringLiteral("btnSaveFuel"));
    conn().exec(QStringLiteral("DROP TRIGGER race"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(fillUps(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED"), 0);
    EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {tank}).toDouble(), 35.0);
    EXPECT_FALSE(page->dataset().value(page->dataset().currentRow(), QStringLiteral("STOCKOK")).toBool());
}

// A refused fill-up from own stock commits nothing and waits in the page as typed: the shortfall
// the page's check finds before the save writes nothing at all; the one the guarded statement
// finds inside the save (another installation emptied the batch once the row was written) rolls
// the save back.
TEST_F(FuelPageTest, ARefusedWithdrawalCommitsNothingAndKeepsTheFillUp)
{
    struct Case {
        const char* name;
        const char* quantity;
        bool race;
        const char* message;
    };
    const Case cases[] = {
        {"checked before the save", "40", false, "Fuel quantity is not enough in the selected inventory stock!"},
        {"lost inside the save", "35", true,
         "Fuel quantity is not enough in the selected inventory stock! Fill-up is not possible!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 tank = Builders::addBatch(conn(), {.partNumber = QStringLiteral("FUEL"), .inStock = 35});
        conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET FUEL = 1, NAME = 'Tank' WHERE ID = ?"), {tank});
        makePage();
        newFillUp(QStringLiteral("5000"), QString::fromLatin1(c.quantity));
        widget<QCheckBox>(QStringLiteral("dbfuelfromstock"))->click();
        pick(QStringLiteral("dbfuelstockid"), QStringLiteral("%1-FUEL-35-Tank").arg(tank));
        if (c.race)
            conn().exec(QStringLiteral("CREATE TEMP TRIGGER race AFTER INSERT ON FUEL BEGIN "
                                       "UPDATE PARTINVENTORY SET INSTOCK = 5 WHERE ID = %1; END").arg(tank));
        dialogs.expect(Kind::Warning, QString::fromLatin1(c.message));
        const WriteWatch watch(conn(), db.path());
        click(QStringLiteral("btnSaveFuel"));
        if (c.race)
            conn().exec(QStringLiteral("DROP TRIGGER race"));
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_FALSE(watch.committed());
        if (!c.race) {
            EXPECT_EQ(watch.rowsWritten(), 0);
        }
        EXPECT_EQ(fillUps(), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED"), 0);
        EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {tank}).toDouble(), 35.0);
        // The fill-up waits in the page as typed.
        EXPECT_TRUE(enabled(QStringLiteral("btnSaveFuel")));
        EXPECT_EQ(text("dbfuelquantity"), QString::fromLatin1(c.quantity));
        EXPECT_TRUE(widget<QCheckBox>(QStringLiteral("dbfuelfromstock"))->isChecked());
    }
}

TEST_F(FuelPageTest, RowColoursByFullAndMissed)
{
    setConfig(ConfigKeys::ColouredGrid, true);
    const qint64 full = addFill(1000, 40);
    const qint64 partial = addFill(1100, 20, false);
    const qint64 missed = Builders::addFill(conn(), {.vehicle = fuelVan, .odometer = 1200, .missed = true});
    const qint64 selected = addFill(1300, 20);
    makePage();
    page->dataset().locateId(selected);
    const auto brush = [&](qint64 id) {
        const QModelIndex index = page->grid()->model()->index(page->dataset().findId(id), 0);
        return page->grid()->model()->data(index, Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(brush(full), RowColouring::toColor(0xA6ECB0));
    EXPECT_EQ(brush(partial), RowColouring::toColor(0xD6F5DB));
    EXPECT_EQ(brush(missed), RowColouring::toColor(0xCAE4FF));
    EXPECT_EQ(brush(selected), RowColouring::toColor(RowColouring::Selected));
}

TEST_F(FuelPageTest, NegativeOdometersQuantitiesAndPricesAreRefusedWhereTyped)
{
    addFill(12000, 40);
    makePage();
    const struct {
        const char* edit;
        const char* field;
    } cases[] = {
        {"dbfuelodometer", "Odometer"},
        {"dbfuelquantity", "Quantity"},
        {"dbfuelunitprice", "Unit price"},
        {"dbfuelcost", "Cost"},
    };
    for (const auto& c : cases) {
        newFillUp(QStringLiteral("12500"), QStringLiteral("30"));
        type(QString::fromLatin1(c.edit), QStringLiteral("-100"));
        dialogs.expect(Kind::Warning, QStringLiteral("\"%1\" cannot be negative").arg(QLatin1String(c.field)));
        click(QStringLiteral("btnSaveFuel"));
        EXPECT_EQ(fillUps(), 1) << c.edit;
        EXPECT_TRUE(enabled(QStringLiteral("btnSaveFuel"))) << c.edit;
        click(QStringLiteral("btnCancelFuel"));
    }
}

TEST_F(FuelPageTest, AFillUpThatContradictsTheOrderOfTheOthersAsksBeforeItIsSaved)
{
    Builders::addFill(conn(), {.vehicle = fuelVan, .odometer = 12000, .date = QDate(2024, 3, 1)});
    Builders::addFill(conn(), {.vehicle = fuelVan, .odometer = 13000, .date = QDate(2024, 5, 1)});
    // Another vehicle's fill-ups do not count.
    Builders::addFill(conn(), {.vehicle = QStringLiteral("Other car"), .odometer = 90000, .date = QDate(2024, 1, 1)});
    makePage();

    // Between the two in date and odometer alike: saved without a question.
    newFillUp(QStringLiteral("12500"), QStringLiteral("20"));
    type(QStringLiteral("dbfueldate"), QStringLiteral("2024-04-01"));
    click(QStringLiteral("btnSaveFuel"));
    EXPECT_EQ(fillUps(), 4);

    const struct {
        const char* date;
        const char* odometer;
        const char* told; // the other fill-up named in the question
    } cases[] = {
        {"2024-06-01", "12900", "The fill-up of 2024-05-01 has the odometer 13000"}, // later, lower
        {"2024-02-01", "12100", "The fill-up of 2024-03-01 has the odometer 12000"}, // earlier, higher
    };
    for (const auto& c : cases) {
        newFillUp(QString::fromLatin1(c.odometer), QStringLiteral("20"));
        type(QStringLiteral("dbfueldate"), QString::fromLatin1(c.date));
        dialogs.expect(Kind::Question, QString::fromLatin1(c.told), Answer::No);
        click(QStringLiteral("btnSaveFuel"));
        EXPECT_EQ(fillUps(), 4) << c.date; // No: nothing written, the fill-up waits in the page
        EXPECT_TRUE(enabled(QStringLiteral("btnSaveFuel")));
        EXPECT_EQ(dialogs.pending(), 0u);

        dialogs.expect(Kind::Question, QString::fromLatin1(c.told), Answer::Yes);
        click(QStringLiteral("btnSaveFuel"));
        EXPECT_EQ(fillUps(), 5) << c.date;
        EXPECT_EQ(scalar(QStringLiteral("SELECT ODOMETER FROM FUEL WHERE ID = ?"), {newestId()}).toDouble(),
                  QString::fromLatin1(c.odometer).toDouble());
        // Kept as the user confirmed it; the next case starts from the same four.
        conn().exec(QStringLiteral("DELETE FROM FUEL WHERE ID = ?"), {newestId()});
        page->dataset().refresh();
    }
}

// A fill-up without its odometer or date, or with a reading that cannot be, is never stored
// as it stands: New leaves the odometer empty (a forgotten one is no reading of 0), an empty
// field is asked for, a negative one is refused with what is expected, and a 0 after the
// vehicle's readings is asked about like any value out of order.
struct FillUpRefusal {
    const char* name;
    const char* odometer; // "" leaves it as New left it
    const char* date;     // "" leaves it empty
    Dialogs::Kind kind;
    const char* told;
    Dialogs::Answer answer = Dialogs::Answer::Ok; // No to the question
};
void PrintTo(const FillUpRefusal& c, std::ostream* out)
{
    *out << c.name;
}

class FuelPageRefusal : public FuelPageTest, public ::testing::WithParamInterface<FillUpRefusal> {};

TEST_P(FuelPageRefusal, WritesNothingAndKeepsTheFillUp)
{
    const FillUpRefusal& c = GetParam();
    addFill(10000, 40); // 2024-01-01
    makePage();
    const int readings = count(QStringLiteral("SELECT COUNT(*) FROM ODOREADING"));
    click(QStringLiteral("btnNewFuel"));
    EXPECT_EQ(text(QStringLiteral("dbfuelodometer")), "");
    if (*c.date)
        type(QStringLiteral("dbfueldate"), QString::fromLatin1(c.date));
    if (*c.odometer)
        type(QStringLiteral("dbfuelodometer"), QString::fromLatin1(c.odometer));
    type(QStringLiteral("dbfuelquantity"), QStringLiteral("40"));
    type(QStringLiteral("dbfuelcost"), QStringLiteral("60"));
    pick(QStringLiteral("dbfuelfueltype"), petrol);
    dialogs.expect(c.kind, QString::fromLatin1(c.told), c.answer);
    click(QStringLiteral("btnSaveFuel"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(fillUps(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ODOREADING")), readings);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE ODOMETER = 0")), 0);
    EXPECT_TRUE(enabled(QStringLiteral("btnSaveFuel"))); // the fill-up waits in the page
    EXPECT_EQ(text(QStringLiteral("dbfuelodometer")), QString::fromLatin1(c.odometer));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FuelPageRefusal,
    ::testing::Values(FillUpRefusal{"NegativeOdometer", "-10500", "2024-02-01", Dialogs::Kind::Warning,
                                    "Type the value without a minus sign"},
                      FillUpRefusal{"ZeroAfterTheReadings", "0", "2024-02-01", Dialogs::Kind::Question,
                                    "The fill-up of 2024-01-01 has the odometer 10000", Dialogs::Answer::No}),
    [](const auto& info) { return std::string(info.param.name); });

// Opened again after another installation saved a fill-up, the page's rows and the figures
// beside them come from one reading: both hold the new fill-up. Opened again with nothing
// changed since, the page reads no rows.
TEST_F(FuelPageTest, OpenedAgainAfterAnotherInstallationWroteItsRowsAgreeWithItsFigures)
{
    addFill(10000, 40);
    addFill(10500, 33);
    makePage();
    ASSERT_EQ(page->rowCount(), 2);
    EXPECT_DOUBLE_EQ(text(QStringLiteral("usedquantity1")).toDouble(), 73.0);
    click(QStringLiteral("btnHome2"));
    {
        Connection other(db.path());
        Builders::addFill(other, {.vehicle = fuelVan, .odometer = 11000, .quantity = 30});
    }
    open(*page);
    const auto listed = [&] {
        double sum = 0;
        const Dataset& ds = page->dataset();
        for (int row = 0; row < ds.rowCount(); ++row)
            sum += ds.value(row, QStringLiteral("QUANTITY")).toDouble();
        return sum;
    };
    EXPECT_EQ(page->rowCount(), 3);
    EXPECT_DOUBLE_EQ(listed(), 103.0);
    EXPECT_DOUBLE_EQ(text(QStringLiteral("usedquantity1")).toDouble(), 103.0);

    click(QStringLiteral("btnHome2"));
    const QString rows = page->dataset().statement().simplified();
    StatementCounter counter(conn().handle());
    open(*page);
    for (const QString& statement : counter.texts())
        EXPECT_FALSE(statement.contains(rows)) << counter.listing().toStdString();
    EXPECT_EQ(page->rowCount(), 3);
    EXPECT_DOUBLE_EQ(text(QStringLiteral("usedquantity1")).toDouble(), 103.0);
}

// An edit under way when the page is opened again stays, with the rows it was made on; the next
// Save, Cancel or Refresh reads the rows.
TEST_F(FuelPageTest, OpenedAgainWithAnEditUnderWayTheEditStays)
{
    addFill(10000, 40);
    makePage();
    newFillUp(QStringLiteral("10500"), QStringLiteral("20"));
    {
        Connection other(db.path());
        Builders::addFill(other, {.vehicle = fuelVan, .odometer = 11000, .quantity = 30});
    }
    open(*page);
    EXPECT_TRUE(page->newRecordInProgress());
    EXPECT_EQ(text(QStringLiteral("dbfuelodometer")), "10500");
    EXPECT_EQ(page->rowCount(), 2); // the stored fill-up and the new one
    EXPECT_TRUE(enabled(QStringLiteral("btnSaveFuel")));
    click(QStringLiteral("btnCancelFuel"));
    EXPECT_EQ(page->rowCount(), 2); // the stored one and the other installation's
}

TEST_F(FuelPageTest, ConsumptionColumnsNameTheVehiclesUnit)
{
    Builders::addVehicle(conn(), {.idName = QStringLiteral("Pickup"), .consumption = 1, .distanceUnit = "mi"});
    conn().exec(QStringLiteral("UPDATE VEHICLE SET QUANTITYUNIT1 = 'gal (US)' WHERE IDNAME = 'Pickup'"));
    conn().exec(QStringLiteral("UPDATE VEHICLE SET QUANTITYUNIT1 = 'l' WHERE IDNAME = ?"), {fuelVan});
    makePage();
    const auto title = [&](const char* column) {
        return page->grid()->model()->headerData(page->dataset().columnIndex(QLatin1String(column)), Qt::Horizontal)
            .toString();
    };
    EXPECT_EQ(title("CONSUMPTION"), "Consumption (l/100km)"); // method 2
    EXPECT_EQ(title("DISTANCEPERUNIT"), "Distance per Unit (km/l)");

    Session::instance().setCurrentVehicle(QStringLiteral("Pickup"));
    page->filterByVehicle(QStringLiteral("Pickup"));
    EXPECT_EQ(title("CONSUMPTION"), "Consumption (mi/gal (US))");
    EXPECT_EQ(title("DISTANCEPERUNIT"), "Distance per Unit (mi/gal (US))");
    EXPECT_EQ(title("ODOMETER"), "Odometer");
}

} // namespace

namespace {

TEST_F(FuelPageTest, TheSummaryIsTheOpenedVehiclesFromTheStart)
{
    // Stored earlier (a restart since): 100 km on 10 of the van, 200 km on 20 of the other car.
    addFill(10000, 40);
    addFill(10100, 10);
    const QString other = QStringLiteral("Other car");
    Builders::addFill(conn(), {.vehicle = other, .odometer = 5000, .quantity = 50});
    Builders::addFill(conn(), {.vehicle = other, .odometer = 5200, .quantity = 20});
    makePage();
    EXPECT_TRUE(text("avgconsumption1").endsWith(QStringLiteral(" l/100km"))) << text("avgconsumption1").toStdString();
    EXPECT_DOUBLE_EQ(text("usedquantity1").toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(text("avgconsumption1").section(QLatin1Char(' '), 0, 0).toDouble(), 50.0 / 100 * 100);

    // The Main page picks the other car; the page is opened for it.
    Session::instance().setCurrentVehicle(other);
    open(*page);
    EXPECT_DOUBLE_EQ(text("usedquantity1").toDouble(), 70.0);
    EXPECT_DOUBLE_EQ(text("avgconsumption1").section(QLatin1Char(' '), 0, 0).toDouble(), 70.0 / 200 * 100);
}

} // namespace
