// A vehicle saved on the Vehicle page with another consumption method or fuel type leaves every
// fill-up of the vehicle as the run over all of them gives with this installation's settings,
// written in the save's own transaction (no fuel save after it), and the Fuel page shows those
// figures once the save has committed. A save that changes nothing the figures follow reads no
// fill-up; a save that fails writes no figure and keeps the page's change.
#include "data/CommitNotice.h"
#include "data/FuelAverage.h"
#include "modules/fuel/FuelPage.h"
#include "modules/vehicles/VehiclePage.h"
#include "modules/vehicles/VehiclePagesFixture.h"
#include "support/CommitNotices.h"
#include "support/StatementCounter.h"
#include "support/StoredFuelFigures.h"

#include <QRadioButton>

#include <functional>

// The names of this file stay its own in a unity build's group.
namespace vehicle_fuel_figures {
namespace {

const QString car = QStringLiteral("CAR1");

// A change made on the Vehicle page with its widgets, on the selected vehicle.
struct VehicleChange {
    const char* name;
    std::function<void(QWidget* page)> make;
};
void PrintTo(const VehicleChange& c, std::ostream* out)
{
    *out << c.name;
}

void clickMethod(QWidget* page, int method)
{
    auto* radio = page->findChild<QRadioButton*>(QStringLiteral("dbvehicleconsumption%1").arg(method));
    ASSERT_NE(radio, nullptr) << method;
    radio->click();
}

// A vehicle with Petrol as its only fuel type and method 2, and a chain of Petrol and LPG
// fill-ups whose figures are those the program stored with these settings.
class VehicleFuelFigures : public VehiclePagesFixture<VehiclePage> {
protected:
    void SetUp() override
    {
        VehiclePagesFixture::SetUp();
        vehicle = Builders::addVehicle(conn(), {.idName = car, .fuelType1 = QStringLiteral("Petrol"), .consumption = 2});
        Builders::addPetrolAndLpgChain(conn(), car);
        Transaction tx(conn());
        FuelAverage::refigure(conn(), car, {}, -1);
        tx.commit();
        before = StoredFuelFigures::read(conn());
        ASSERT_EQ(before, StoredFuelFigures::fullRun(conn(), car));
        Session::instance().setCurrentVehicle(car);
    }

    // The Vehicle page opened on the vehicle, the change made and saved.
    void saveChange(const VehicleChange& change)
    {
        clickRow(vehicle);
        change.make(page.get());
        ASSERT_TRUE(enabled(QStringLiteral("btnSaveVehicle"))) << change.name;
        click(QStringLiteral("btnSaveVehicle"));
    }

    qint64 vehicle = 0;
    StoredFuelFigures::ById before;
};

class VehicleFollowedByItsFillUps : public VehicleFuelFigures,
                                    public ::testing::WithParamInterface<VehicleChange> {};

TEST_P(VehicleFollowedByItsFillUps, EveryFillUpIsAsTheFullRunAfterTheVehicleSave)
{
    openPage();
    // The Fuel page of the vehicle, open beside.
    auto fuel = std::make_unique<FuelPage>(dm);
    fuel->resize(pageSize);
    fuel->show();
    open(*fuel);
    ASSERT_EQ(StoredFuelFigures::held(fuel->dataset()), before);

    QList<CommitNotice> notices;
    QObject listening;
    QObject::connect(&dm, &DataModule::committed, &listening, [&](const CommitNotice& n) { notices << n; });
    saveChange(GetParam());
    EXPECT_FALSE(enabled(QStringLiteral("btnSaveVehicle"))); // saved

    const StoredFuelFigures::ById after = StoredFuelFigures::read(conn());
    const StoredFuelFigures::ById full = StoredFuelFigures::fullRun(conn(), car);
    ASSERT_NE(full, before) << "the change gives other figures";
    EXPECT_EQ(after, full);
    // One commit wrote the vehicle and its fill-ups together.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().wrote(QStringLiteral("VEHICLE")));
    EXPECT_TRUE(notices.first().wrote(QStringLiteral("FUEL")));
    // The Fuel page shows the figures stored now.
    CommitNotices::deliver();
    EXPECT_EQ(StoredFuelFigures::held(fuel->dataset()), after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VehicleFollowedByItsFillUps,
    ::testing::Values(VehicleChange{"MethodDistancePerQuantity", [](QWidget* p) { clickMethod(p, 1); }},
                      VehicleChange{"MethodMpgEquivalent", [](QWidget* p) { clickMethod(p, 5); }},
                      VehicleChange{"SecondFuelTypeSet",
                                    [](QWidget* p) { UserInput::pick(p, QStringLiteral("dbvehiclefueltype2"), QStringLiteral("LPG")); }},
                      VehicleChange{"FirstFuelTypeChanged",
                                    [](QWidget* p) { UserInput::pick(p, QStringLiteral("dbvehiclefueltype1"), QStringLiteral("LPG")); }}),
    [](const auto& info) { return std::string(info.param.name); });

class VehicleNotFollowed : public VehicleFuelFigures, public ::testing::WithParamInterface<VehicleChange> {};

// The units only name what the figures count in; a method changed and changed back is the
// method stored. The save reads no fill-up, and the fill-ups keep their figures.
TEST_P(VehicleNotFollowed, ASaveThatChangesNothingTheFiguresFollowReadsNoFillUp)
{
    openPage();
    QStringList consumptionRun;
    {
        StatementCounter statements(conn().handle());
        saveChange(GetParam());
        for (const QString& text : statements.texts())
            if (text.contains(QLatin1String("DISTANCEPERUNIT")))
                consumptionRun << text;
    }
    EXPECT_FALSE(enabled(QStringLiteral("btnSaveVehicle"))); // saved
    EXPECT_TRUE(consumptionRun.isEmpty()) << consumptionRun.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(StoredFuelFigures::read(conn()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VehicleNotFollowed,
    ::testing::Values(VehicleChange{"DistanceUnit",
                                    [](QWidget* p) { UserInput::pick(p, QStringLiteral("dbvehicledistanceunit"), QStringLiteral("mi")); }},
                      VehicleChange{"QuantityUnit",
                                    [](QWidget* p) { UserInput::pick(p, QStringLiteral("dbvehiclequantityunit1"), QStringLiteral("gal (US)")); }},
                      VehicleChange{"Maker", [](QWidget* p) { UserInput::type(p, QStringLiteral("dbvehiclemaker"), QStringLiteral("Skoda")); }},
                      VehicleChange{"MethodChangedAndBack",
                                    [](QWidget* p) {
                                        clickMethod(p, 1);
                                        clickMethod(p, 2);
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A fill-up refused while the save refigures (late in the walk, after others were written):
// neither the vehicle nor any figure is written, and the page keeps the new method for the
// next Save, which writes both.
TEST_F(VehicleFuelFigures, AFailedVehicleSaveWritesNoFigure)
{
    openPage();
    conn().exec(QStringLiteral("CREATE TEMP TRIGGER refuse_figure BEFORE UPDATE OF CONSUMPTION ON FUEL "
                               "WHEN OLD.ODOMETER = 4100 BEGIN SELECT RAISE(ABORT, 'figure refused'); END"));
    dialogs.expect(Kind::Error, QStringLiteral("figure refused"));
    saveChange({"MethodDistancePerQuantity", [](QWidget* p) { clickMethod(p, 1); }});
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONSUMPTION FROM VEHICLE WHERE ID = ?"), {vehicle}).toInt(), 2);
    EXPECT_EQ(StoredFuelFigures::read(conn()), before);
    EXPECT_TRUE(widget<QRadioButton>(QStringLiteral("dbvehicleconsumption1"))->isChecked());
    ASSERT_TRUE(enabled(QStringLiteral("btnSaveVehicle")));

    conn().exec(QStringLiteral("DROP TRIGGER refuse_figure"));
    click(QStringLiteral("btnSaveVehicle"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONSUMPTION FROM VEHICLE WHERE ID = ?"), {vehicle}).toInt(), 1);
    EXPECT_NE(StoredFuelFigures::read(conn()), before);
    EXPECT_EQ(StoredFuelFigures::read(conn()), StoredFuelFigures::fullRun(conn(), car));
}

} // namespace
} // namespace vehicle_fuel_figures
