// The Main page's summaries after a vehicle is chosen, and the boxes of the cost total.
#include "modules/dashboard/MainSummaryPanel.h"

#include "data/MainFigures.h"
#include "data/Connection.h"
#include "data/Odometer.h"
#include "shell/Clock.h"
#include "shell/Session.h"
#include "support/Builders.h"
#include "support/CommitNotices.h"
#include "support/LoggedInDatabase.h"
#include "support/ShippedLanguage.h"
#include "support/StatementCounter.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

const QString car = QStringLiteral("Fleet 'one'");
const QString van = QStringLiteral("Van");

class MainSummaryPanelTest : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        dm.mainFigures().reset();
    }

    void TearDown() override
    {
        panel.reset();
        dm.mainFigures().reset();
        Clock::reset();
        LoggedInDatabase::TearDown();
    }

    QString field(const char* name) const { return panel->field(QLatin1String(name))->text(); }

    std::unique_ptr<MainSummaryPanel> panel;
};

// The amounts show the decimals of the DefaultDecimal mask and every figure stands
// right-aligned, as amounts and numbers do in the grids.
TEST_F(MainSummaryPanelTest, AmountsTakeTheDecimalMaskAndFiguresStandRight)
{
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.000"));
    Builders::addVehicle(conn(), {.idName = car, .purchaseOdometer = 500.0});
    Builders::addFill(conn(), {.vehicle = car, .odometer = 10000, .cost = 700.5});
    Builders::addService(conn(), {.vehicle = car, .totalCost = 80, .type = 1});
    panel = std::make_unique<MainSummaryPanel>(dm);
    panel->vehicleChosen(car);
    EXPECT_EQ(field("f1"), "700.500");
    EXPECT_EQ(field("f3"), "700.500");
    EXPECT_EQ(field("s5"), "80.000");
    EXPECT_EQ(field("purchaseprice"), "0.000");
    for (const char* name : {"odometer", "firstodometer", "covereddistance", "purchaseprice", "f1", "s5", "t12",
                             "e2", "d1", "d2", "vp1", "vp12"})
        EXPECT_TRUE(panel->field(QLatin1String(name))->alignment() & Qt::AlignRight) << name;
}

TEST_F(MainSummaryPanelTest, FiguresOfTheChosenVehicleInTheirOrder)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    // The car: fuel 1,200, tires 400, service 800, expenses 100 over 10,000 km, no readings.
    Builders::addVehicle(conn(), {.idName = car});
    Builders::addFill(conn(), {.vehicle = car, .odometer = 10000, .cost = 700});
    Builders::addFill(conn(), {.vehicle = car, .odometer = 20000, .cost = 500});
    Builders::addTireRecord(conn(), {.vehicle = car, .cost = 400});
    Builders::addService(conn(), {.vehicle = car, .totalCost = 800, .type = 1});
    Builders::addExpense(conn(), {.vehicle = car, .total = 100});
    // The van: readings above its fill-ups, a purchase odometer below them, a dated reminder.
    Builders::addVehicle(conn(), {.idName = van, .purchaseOdometer = 900.0});
    Builders::addFill(conn(), {.vehicle = van, .odometer = 1000, .cost = 50});
    Builders::addFill(conn(), {.vehicle = van, .odometer = 1500, .cost = 50});
    Builders::addReading(conn(), {.vehicle = van, .odometer = 1900, .source = QStringLiteral("Service")});
    const qint64 reminder = Builders::addReminder(
        conn(), {.vehicle = van, .startDate = Clock::today().addDays(-10), .endDate = Clock::today().addDays(10)});

    panel = std::make_unique<MainSummaryPanel>(dm);
    struct Seen {
        QString vehicle;
        QString odometer;
        QString total;
        bool reminderUpdated;
    };
    std::vector<Seen> seen;
    const auto reminderUpdated = [&] {
        return !conn().scalar(QStringLiteral("SELECT STATUS FROM REMINDER WHERE ID = ?"), {reminder}).isNull();
    };

    // Without the reminder list the pick brings the reminders up to date itself.
    panel->vehicleChosen(car);
    EXPECT_TRUE(reminderUpdated());
    conn().exec(QStringLiteral("UPDATE REMINDER SET STATUS = NULL"));
    EXPECT_EQ(field("odometer"), "20000");
    EXPECT_EQ(field("firstodometer"), "10000");
    EXPECT_EQ(field("covereddistance"), "10000");
    EXPECT_EQ(panel->sourceLabel(QStringLiteral("actualodosource"))->text(), "source:  Fuel");
    EXPECT_EQ(field("f1"), "1200.00");
    EXPECT_EQ(field("t2"), "400.00");
    EXPECT_EQ(field("s5"), "800.00");
    EXPECT_EQ(field("e1"), "100.00");
    EXPECT_EQ(field("d1"), "10000");
    EXPECT_EQ(field("vp1"), "2500.00 EUR");
    EXPECT_EQ(field("vp2"), "0.25 EUR/1km");
    EXPECT_EQ(field("vp3"), "0.12 EUR/1km");

    // FuelStat and CalcOdo come before the reminder list's steps, the cost figures after them.
    panel->setReminderSteps([&](const QString& vehicle) {
        seen.push_back({vehicle, field("odometer"), field("vp1"), reminderUpdated()});
    });
    panel->vehicleChosen(van);
    EXPECT_EQ(field("odometer"), "1900");
    EXPECT_EQ(panel->sourceLabel(QStringLiteral("actualodosource"))->text(), "source:  Service");
    EXPECT_EQ(field("firstodometer"), "900");
    EXPECT_EQ(panel->sourceLabel(QStringLiteral("firstodosource"))->text(), "source:  Vehicle");
    EXPECT_EQ(field("covereddistance"), "1000");
    EXPECT_EQ(field("vp1"), "100.00 EUR");
    EXPECT_EQ(field("vp3"), "0.10 EUR/1km");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].vehicle, van);
    EXPECT_EQ(seen[0].odometer, "1900");
    EXPECT_EQ(seen[0].total, "2500.00 EUR");
    EXPECT_FALSE(seen[0].reminderUpdated); // the list's steps replace the panel's own

    // A vehicle without fill-ups or readings: "0" everywhere, no source.
    Builders::addVehicle(conn(), {.idName = QStringLiteral("New one")});
    panel->vehicleChosen(QStringLiteral("New one"));
    EXPECT_EQ(field("odometer"), "0");
    EXPECT_EQ(field("covereddistance"), "0");
    EXPECT_EQ(panel->sourceLabel(QStringLiteral("actualodosource"))->text(), "...");
    EXPECT_EQ(field("vp2"), "0");
}

// The source words follow a switch of the language: the words the figures name themselves
// (the fill-ups', the purchase odometer's) and a word stored in English by the program ("User
// input") are shown in the language in force, whichever language the vehicle was chosen in; a
// word of another kind is shown as it is stored, and the stored word stays.
TEST_F(MainSummaryPanelTest, SourceWordsFollowTheLanguage)
{
    const QString other = QStringLiteral("Imported");
    Builders::addVehicle(conn(), {.idName = car});
    Builders::addReading(conn(), {.vehicle = car, .odometer = 1900, .source = QStringLiteral("User input")});
    Builders::addVehicle(conn(), {.idName = van, .purchaseOdometer = 900.0});
    Builders::addFill(conn(), {.vehicle = van, .odometer = 1000, .cost = 50});
    Builders::addFill(conn(), {.vehicle = van, .odometer = 1500, .cost = 50});
    Builders::addVehicle(conn(), {.idName = other});
    Builders::addReading(conn(), {.vehicle = other, .odometer = 2000, .source = QStringLiteral("Import 2024")});
    panel = std::make_unique<MainSummaryPanel>(dm);
    const ShippedLanguage language(QStringLiteral("en"));
    const struct {
        const char* code;
        QString vehicle;
        const char* last;
        const char* first;
    } cases[] = {
        {"de", car, "Quelle:  Benutzereingabe", "Quelle:  Benutzereingabe"},
        {"en", car, "source:  User input", "source:  User input"},
        {"de", van, "Quelle:  Kraftstoff", "Quelle:  Fahrzeug"},
        {"de", van, "Quelle:  Kraftstoff", "Quelle:  Fahrzeug"},
        {"en", van, "source:  Fuel", "source:  Vehicle"},
        {"de", other, "Quelle:  Import 2024", "Quelle:  Import 2024"},
    };
    for (const auto& c : cases) {
        panel->vehicleChosen(c.vehicle);
        language.apply(QString::fromLatin1(c.code));
        EXPECT_EQ(panel->sourceLabel(QStringLiteral("actualodosource"))->text(), QString::fromUtf8(c.last)) << c.code;
        EXPECT_EQ(panel->sourceLabel(QStringLiteral("firstodosource"))->text(), QString::fromUtf8(c.first)) << c.code;
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SOURCE FROM ODOREADING WHERE VEHICLEID = ?"), {car}).toString(),
              QStringLiteral("User input"))
        << "the stored word stays";
}

// The fuel quantities name the unit of each fuel type from the vehicle's settings, as the Fuel
// page does; a vehicle without one shows litres. A pick of another vehicle changes the unit.
TEST_F(MainSummaryPanelTest, FuelQuantitiesNameTheirVehiclesUnits)
{
    Builders::addVehicle(conn(), {.idName = car, .fuelType2 = QStringLiteral("LPG")});
    conn().exec(QStringLiteral("UPDATE VEHICLE SET QUANTITYUNIT1 = 'gal (US)', QUANTITYUNIT2 = 'kg' WHERE IDNAME = ?"), {car});
    Builders::addFill(conn(), {.vehicle = car, .odometer = 1000, .quantity = 30});
    Builders::addFill(conn(), {.vehicle = car, .odometer = 1400, .quantity = 12, .fuelType = QStringLiteral("LPG")});
    Builders::addVehicle(conn(), {.idName = van});
    Builders::addFill(conn(), {.vehicle = van, .odometer = 500, .quantity = 20});
    panel = std::make_unique<MainSummaryPanel>(dm);

    panel->vehicleChosen(car);
    const QString carFuel = field("d2");
    const QString carGas = field("d3");
    panel->vehicleChosen(van);

    EXPECT_TRUE(carFuel.startsWith(QLatin1String("30")) && carFuel.endsWith(QLatin1String(" gal (US)"))) << carFuel.toStdString();
    EXPECT_TRUE(carGas.startsWith(QLatin1String("12")) && carGas.endsWith(QLatin1String(" kg"))) << carGas.toStdString();
    EXPECT_TRUE(field("d2").startsWith(QLatin1String("20")) && field("d2").endsWith(QLatin1String(" l")))
        << field("d2").toStdString();
}

TEST_F(MainSummaryPanelTest, OdometerFiguresFollowAHandedOffReading)
{
    Builders::addVehicle(conn(), {.idName = car});
    Builders::addFill(conn(), {.vehicle = car, .odometer = 20000});
    panel = std::make_unique<MainSummaryPanel>(dm);
    panel->vehicleChosen(car);
    Session::instance().setCurrentVehicle(car);
    const auto readings = [&] { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ODOREADING")).toInt(); };
    const auto handOff = [&](double odometer) {
        Transaction tx(conn());
        Odometer::handOff(conn(), car, QVariant(odometer), Odometer::lastOdometer(conn(), car), false,
                          QStringLiteral("Fuel"), OdoStamp{QStringLiteral("admin"), Clock::now()});
        tx.commit();
    };
    handOff(19000); // below the last odometer
    EXPECT_EQ(readings(), 0);
    handOff(21000);
    EXPECT_EQ(readings(), 1);
    CommitNotices::deliver(); // the figures follow the reading's commit
    EXPECT_EQ(field("odometer"), "21000");
}

TEST_F(MainSummaryPanelTest, CostBoxesAreKeptAndCoupled)
{
    // The defaults, put back after the test.
    setConfig(ConfigKeys::Vv1, false);
    setConfig(ConfigKeys::Vv2, false);
    setConfig(ConfigKeys::Vs1, false);
    setConfig(ConfigKeys::Vs5, true);
    setConfig(ConfigKeys::Vs6, false);
    setConfig(ConfigKeys::Vs10, true);
    panel = std::make_unique<MainSummaryPanel>(dm);
    const auto box = [&](const char* name) { return panel->box(QLatin1String(name)); };
    // Defaults: the service total and all service types, so their parts start disabled.
    EXPECT_TRUE(box("Vs5")->isChecked());
    EXPECT_FALSE(box("Vs1")->isEnabled());
    EXPECT_FALSE(box("Vs6")->isEnabled());

    box("Vv1")->click();
    box("Vv2")->click(); // one excludes the other
    EXPECT_FALSE(box("Vv1")->isChecked());
    EXPECT_FALSE(Config::instance().read(ConfigKeys::Vv1));
    EXPECT_TRUE(Config::instance().read(ConfigKeys::Vv2));

    box("Vs5")->click(); // off: its parts can be chosen
    ASSERT_TRUE(box("Vs1")->isEnabled());
    box("Vs1")->click();
    EXPECT_TRUE(Config::instance().read(ConfigKeys::Vs1));
    box("Vs5")->click(); // on again: the parts are cleared and locked
    EXPECT_FALSE(box("Vs1")->isChecked());
    EXPECT_FALSE(box("Vs1")->isEnabled());
    EXPECT_FALSE(Config::instance().read(ConfigKeys::Vs1));

    box("Vs10")->click();
    box("Vs6")->click();
    EXPECT_TRUE(Config::instance().read(ConfigKeys::Vs6));
    EXPECT_FALSE(Config::instance().read(ConfigKeys::Vs10));
}

// After the pick, the figures and sums follow the commits: a commit of another vehicle makes the
// Main page read nothing; one of its own vehicle reads again only what the written tables give.
TEST_F(MainSummaryPanelTest, ACommitOfAnotherVehicleIsNotReadAndOneOfItsOwnOnlyWhereItWrote)
{
    Builders::addVehicle(conn(), {.idName = car});
    Builders::addVehicle(conn(), {.idName = van});
    Builders::addFill(conn(), {.vehicle = car, .odometer = 10000, .cost = 700});
    Builders::addFill(conn(), {.vehicle = car, .odometer = 20000, .cost = 500});
    Builders::addExpense(conn(), {.vehicle = car, .total = 100});
    panel = std::make_unique<MainSummaryPanel>(dm);
    panel->vehicleChosen(car);
    CommitNotices::deliver(); // what the pick itself wrote (the reminder states)
    ASSERT_EQ(field("f1"), "1200.00");
    StatementCounter counter(conn().handle());

    // Everything the Main page reads, written for the van in one operation.
    {
        Transaction tx(conn());
        Builders::addFill(conn(), {.vehicle = van, .odometer = 5000, .cost = 90});
        Builders::addReading(conn(), {.vehicle = van, .odometer = 5000});
        Builders::addExpense(conn(), {.vehicle = van, .total = 40});
        Builders::addService(conn(), {.vehicle = van, .totalCost = 300});
        Builders::addTireRecord(conn(), {.vehicle = van, .cost = 20});
        conn().exec(QStringLiteral("UPDATE VEHICLE SET ACTUALVALUE = 1 WHERE IDNAME = ?"), {van});
        tx.commit();
    }
    counter.reset();
    CommitNotices::deliver();
    EXPECT_EQ(counter.count(), 0) << counter.listing().toStdString();
    EXPECT_EQ(field("f1"), "1200.00");
    EXPECT_EQ(field("s5"), "0.00");

    // The car's own expense: its expense sums, nothing else.
    Builders::addExpense(conn(), {.vehicle = car, .total = 50});
    counter.reset();
    CommitNotices::deliver();
    EXPECT_EQ(counter.count(), 1) << counter.listing().toStdString();
    EXPECT_EQ(field("e1"), "150.00");

    // The car's own reading: its readings, nothing else.
    Builders::addReading(conn(), {.vehicle = car, .odometer = 25000, .source = QStringLiteral("Service")});
    counter.reset();
    CommitNotices::deliver();
    EXPECT_EQ(counter.count(), 1) << counter.listing().toStdString();
    EXPECT_EQ(field("odometer"), "25000");
    EXPECT_EQ(field("firstodometer"), "25000"); // the readings give both ends now
    EXPECT_EQ(field("covereddistance"), "0");
    EXPECT_EQ(field("d1"), "0");
}

} // namespace

namespace {

// Every figure the panel shows (edits and named labels, by object name).
QMap<QString, QString> shownFigures(const MainSummaryPanel& panel)
{
    QMap<QString, QString> shown;
    for (const QLineEdit* edit : panel.findChildren<QLineEdit*>())
        if (!edit->objectName().isEmpty())
            shown.insert(edit->objectName(), edit->text());
    for (const QLabel* label : panel.findChildren<QLabel*>())
        if (!label->objectName().isEmpty())
            shown.insert(label->objectName(), label->text());
    return shown;
}

// The figures that follow a commit are those a fresh pick of the same vehicle shows: after a
// fill-up is saved and after one is deleted, the purchase reading still gives the first
// odometer and its source.
TEST_F(MainSummaryPanelTest, FiguresAfterASaveOrDeleteAreThoseOfAFreshPick)
{
    Builders::addVehicle(conn(), {.idName = van, .purchaseOdometer = 12000});
    Builders::addReading(conn(), {.vehicle = van, .odometer = 12000, .source = QStringLiteral("Vehicle"),
                                  .date = QDate(2023, 12, 1)});
    Builders::addFill(conn(), {.vehicle = van, .odometer = 12500, .date = QDate(2024, 1, 2), .cost = 60});
    Builders::addReading(conn(), {.vehicle = van, .odometer = 12500, .date = QDate(2024, 1, 2)});
    panel = std::make_unique<MainSummaryPanel>(dm);
    panel->vehicleChosen(van);
    CommitNotices::deliver();
    ASSERT_EQ(field("firstodometer"), "12000");

    const auto afterCommitEqualsFreshPick = [&](const char* step) {
        CommitNotices::deliver();
        const QMap<QString, QString> followed = shownFigures(*panel);
        panel->vehicleChosen(van);
        CommitNotices::deliver();
        EXPECT_EQ(followed, shownFigures(*panel)) << step;
    };

    qint64 added = 0;
    {
        Transaction tx(conn());
        added = Builders::addFill(conn(), {.vehicle = van, .odometer = 13000, .date = QDate(2024, 2, 1), .cost = 70});
        Builders::addReading(conn(), {.vehicle = van, .odometer = 13000, .date = QDate(2024, 2, 1)});
        tx.commit();
    }
    afterCommitEqualsFreshPick("save");
    EXPECT_EQ(field("firstodometer"), "12000");
    EXPECT_EQ(field("odometer"), "13000");

    conn().exec(QStringLiteral("DELETE FROM FUEL WHERE ID = ?"), {added});
    afterCommitEqualsFreshPick("delete");
    EXPECT_EQ(field("firstodometer"), "12000");
}

} // namespace
