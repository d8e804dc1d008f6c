// The calculator page's seven stand-alone calculators as a user works them: what is typed, the
// button, the results; a refusal shows its message and leaves every result as it was, and the
// converters that work while typing show nothing until the text is a number.
#include "modules/analysis/CalculatorPage.h"

#include "data/DisplayFormats.h"
#include "pages/record/RecordPageFixture.h" // FakeOpener
#include "support/PageTest.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

#include <utility>
#include <vector>

namespace {

using Texts = std::vector<std::pair<const char*, const char*>>;

class CalculatorPageTest : public PageTest<CalculatorPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        fixToday(QDate(2024, 5, 1));
        openPage();
    }

    // One step of a user: types the inputs (a list takes the item of that index), clicks the
    // button (none: typing only) and finds the results and the one message expected.
    struct Step {
        Texts typed;
        const char* button;
        Texts results;
        const char* message = nullptr;
    };
    void run(const std::vector<Step>& steps)
    {
        int n = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << "step " << ++n);
            if (s.message)
                dialogs.expect(Kind::Warning, QString::fromUtf8(s.message));
            for (const auto& [name, text] : s.typed) {
                if (auto* list = page->findChild<QComboBox*>(QLatin1String(name)))
                    list->setCurrentIndex(QString::fromLatin1(text).toInt());
                else
                    type(QLatin1String(name), QString::fromUtf8(text));
            }
            if (s.button)
                click(QLatin1String(s.button));
            EXPECT_EQ(dialogs.pending(), 0u);
            for (const auto& [name, text] : s.results)
                EXPECT_EQ(result(name), QString::fromUtf8(text)) << name;
        }
    }
    QString result(const char* name)
    {
        if (auto* date = page->findChild<DateEdit*>(QLatin1String(name)))
            return date->text();
        return text(QLatin1String(name));
    }
};

TEST_F(CalculatorPageTest, FuelConsumption)
{
    const Texts figures = {{"distance1", "450.00"}, {"mpg1", "15.00"}, {"litreperkm1", "6.67"},
                           {"total1", "45"},        {"cost1", "0.10"}};
    run({
        // The distance follows the odometers as they are typed, with "0.00".
        {{{"begodo1", "1000"}, {"endodo1", "1450"}}, nullptr, {{"distance1", "450.00"}}},
        // "14x" is no number: the distance of "14" stays.
        {{{"endodo1", "14x"}}, nullptr, {{"distance1", "-986.00"}}},
        {{{"endodo1", "1450"}, {"filled1", "30"}, {"price1", "1.5"}}, "btnCalcFuel", figures},
        // A quantity of 0 divides nothing and changes no result.
        {{{"filled1", "0"}, {"endodo1", "2000"}}, "btnCalcFuel", {{"mpg1", "15.00"}, {"litreperkm1", "6.67"}, {"total1", "45"}},
         "Value can not be zero!"},
        {{{"filled1", "0.0"}}, "btnCalcFuel", {{"mpg1", "15.00"}}, "Value can not be zero!"},
        {{{"filled1", "abc"}}, "btnCalcFuel", {{"mpg1", "15.00"}}, "\"Fuel Quantity Used\" is not a number: \"abc\""},
        {{{"filled1", "30"}, {"price1", "x"}}, "btnCalcFuel", {{"mpg1", "15.00"}, {"distance1", "1000.00"}},
         "\"Fuel Unit Price\" is not a number"},
        // Equal odometers give no distance to divide by.
        {{{"price1", "1.5"}, {"endodo1", "1000"}}, "btnCalcFuel", {{"mpg1", "15.00"}}, "Value can not be zero!"},
        // Without a price the cost results keep what they hold.
        {{{"endodo1", "1600"}, {"price1", ""}}, "btnCalcFuel",
         {{"distance1", "600.00"}, {"mpg1", "20.00"}, {"litreperkm1", "5.00"}, {"total1", "45"}}},
        // Without a quantity nothing happens.
        {{{"filled1", ""}}, "btnCalcFuel", {{"mpg1", "20.00"}}},
    });
}

TEST_F(CalculatorPageTest, DistanceOnTheFuelInTheTank)
{
    run({
        {{{"mpg2", "15"}, {"filled2", "40"}}, "btnCalcFuel1", {{"distance2", "600.00"}}},
        // One consumption form at a time: typing in one empties the other.
        {{{"litreperkm2", "5"}}, nullptr, {{"mpg2", ""}}},
        {{}, "btnCalcFuel1", {{"distance2", "800.00"}}},
        {{{"litreperkm2", "0"}}, "btnCalcFuel1", {{"distance2", "800.00"}}, "Value can not be zero!"},
        {{{"mpg2", "0"}}, "btnCalcFuel1", {{"litreperkm2", ""}, {"distance2", "0.00"}}},
        {{{"mpg2", ""}, {"litreperkm2", ""}}, "btnCalcFuel1", {{"distance2", "0.00"}},
         "\"1 quantity/100 distance - litre/100km, kWh/100km, etc\" is not a number"},
    });
}

TEST_F(CalculatorPageTest, SpeedVolumeAndConsumptionUnits)
{
    run({
        {{{"orikm1", "100"}}, nullptr, {{"resmph1", "62.14"}}},
        {{{"orikm1", "10a"}}, nullptr, {{"resmph1", "6.21"}}}, // no message; the result of "10" stays
        {{{"orimph1", "60"}}, nullptr, {{"reskm1", "96.56"}}},
        // No unit chosen: nothing.
        {{{"from5", "10"}}, "btnCalcVolume", {{"to5", ""}}},
        {{{"mesfrom5", "0"}, {"mesto5", "2"}}, "btnCalcVolume", {{"to5", "37.85"}}},
        {{{"mesto5", "0"}, {"from5", "10 gal"}}, "btnCalcVolume", {{"to5", "10 gal"}}}, // the same unit: copied
        {{{"mesto5", "1"}}, "btnCalcVolume", {{"to5", "10 gal"}}, "is not a number: \"10 gal\""},
        // The consumption converter from litres per 100 km.
        {{{"input2", "5"}}, "btnCalcConsumption", {{"kpledt2", ""}}}, // no unit chosen
        {{{"measures2", "1"}}, "btnCalcConsumption",
         {{"kpledt2", "20.00"}, {"l100edt2", "5.00"}, {"mpgukedt2", "56.50"}, {"mpgusedt2", "47.04"}, {"mpledt2", "12.43"}}},
        {{{"input2", "0"}}, "btnCalcConsumption", {{"kpledt2", "20.00"}, {"l100edt2", "5.00"}}}, // "0": ignored
        {{{"input2", "0.0"}}, "btnCalcConsumption", {{"kpledt2", "20.00"}, {"l100edt2", "5.00"}}, "Value can not be zero!"},
        {{{"input2", "30"}, {"measures2", "3"}}, "btnCalcConsumption",
         {{"kpledt2", "12.75"}, {"l100edt2", "7.84"}, {"mpgukedt2", "36.03"}, {"mpgusedt2", "30.00"}, {"mpledt2", "7.93"}}},
    });
}

TEST_F(CalculatorPageTest, TripCostByMethod)
{
    run({
        {{{"average3", "6"}, {"distance3", "250"}, {"unitprice3", "1.8"}}, "btnCalcTripcost",
         {{"requiredfuel3", "15.00"}, {"fuelcost3", "27.00"}}},
    });
    widget<QRadioButton>(QStringLiteral("calcmethod3_1"))->click();
    run({
        {{{"average3", "25"}}, "btnCalcTripcost", {{"requiredfuel3", "10.00"}, {"fuelcost3", "18.00"}}},
        {{{"average3", "0.0"}}, "btnCalcTripcost", {{"requiredfuel3", "10.00"}, {"fuelcost3", "18.00"}},
         "Value can not be zero!"},
        // The cost goes on from the quantity as shown: 14.29 x 2.
        {{{"average3", "7"}, {"distance3", "100"}, {"unitprice3", "2"}}, "btnCalcTripcost",
         {{"requiredfuel3", "14.29"}, {"fuelcost3", "28.58"}}},
    });
    widget<QRadioButton>(QStringLiteral("calcmethod3_2"))->click();
    run({{{{"average3", "0.06"}, {"distance3", "250"}, {"unitprice3", ""}}, "btnCalcTripcost",
          {{"requiredfuel3", "15.00"}, {"fuelcost3", "28.58"}}}});
}

TEST_F(CalculatorPageTest, DateAndOdometerEstimation)
{
    // The date edits start at today.
    EXPECT_EQ(result("lastfilledt4"), QStringLiteral("2024-05-01"));
    run({
        {{{"averageedt4", "50"}, {"lastfilledt4", "2024-01-01"}, {"lastodo4", "10000"}, {"date14", "2024-01-11"}},
         "btnCalcOdometer", {{"odo14", "10500.00"}}},
        {{{"date14", "2023-12-22"}}, "btnCalcOdometer", {{"odo14", "10500.00"}}}, // days in either order
        {{{"odo24", "10145"}}, "btnCalcDate", {{"date24", "2024-01-03"}}},          // 2.9 days: 2
        {{{"odo24", "9900"}}, "btnCalcDate", {{"date24", "2023-12-30"}}},           // backwards
        {{{"averageedt4", "0"}, {"odo24", "10500"}}, "btnCalcDate", {{"date24", "2023-12-30"}},
         "Value can not be zero!"},
        {{{"averageedt4", "50"}, {"lastfilledt4", "2024-02-30"}}, "btnCalcDate", {{"date24", "2023-12-30"}},
         "\"Last fill up date\" is not a date: \"2024-02-30\""},
        {{{"lastfilledt4", "2024-01-01"}, {"odo24", ""}}, "btnCalcDate", {{"date24", "2023-12-30"}}}, // no target
    });
}

TEST_F(CalculatorPageTest, TabsCaptionsAndMain)
{
    auto* tabs = widget<QTabWidget>(QStringLiteral("calcpage"));
    ASSERT_EQ(tabs->count(), 9);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Fuel Consumption Calculator"));
    EXPECT_EQ(tabs->widget(7)->objectName(), QStringLiteral("calc7"));
    EXPECT_EQ(tabs->tabText(7), QStringLiteral("Route Calculator"));
    EXPECT_EQ(tabs->widget(8)->objectName(), QStringLiteral("TabSheet62"));
    EXPECT_EQ(widget<QComboBox>(QStringLiteral("mesfrom5"))->itemText(0), QStringLiteral("US Gallon"));
    EXPECT_EQ(page->objectName(), QStringLiteral("tab19"));

    type(QStringLiteral("orikm1"), QStringLiteral("100"));
    FakeOpener opener;
    Session::instance().setModuleOpener(&opener);
    click(QStringLiteral("btnHome21"));
    Session::instance().setModuleOpener(nullptr);
    EXPECT_EQ(opener.shown, 1);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(text(QStringLiteral("resmph1")), QStringLiteral("62.14"));
}

TEST_F(CalculatorPageTest, TheSeparatorInForce)
{
    setDecimalSeparator(QLatin1Char(','));
    run({
        {{{"begodo1", "1000,5"}, {"endodo1", "1450"}, {"filled1", "29,97"}, {"price1", "1,5"}}, "btnCalcFuel",
         {{"distance1", "449,50"}, {"mpg1", "15,00"}, {"litreperkm1", "6,67"}, {"total1", "44,955"}}},
        {{{"filled1", "30.5"}}, "btnCalcFuel", {{"mpg1", "15,00"}}, "\"Fuel Quantity Used\" is not a number: \"30.5\""},
    });
}

} // namespace
