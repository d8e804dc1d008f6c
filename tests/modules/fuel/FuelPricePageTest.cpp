// The Fuel Price page: the latest unit price per petrol station and fuel type after a date, of
// all vehicles or of the current vehicle, and its date picker in the configured order.
#include "modules/fuel/FuelPricePage.h"

#include "data/Dataset.h"
#include "pages/record/RecordGrid.h"
#include "shell/Session.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QDateEdit>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// O'Brien carries a single quote, so every expectation keyed on this dealer name also covers a
// name holding a quote.
const QString priceCar = QStringLiteral("Car");
const QString priceVan = QStringLiteral("Van");
const QString obrien = QStringLiteral("O'Brien");
const QString station = QStringLiteral("Station 1");

// SetUp adds two vehicles and two active partners flagged as petrol stations, makes Car the
// current vehicle and fixes today at 2024-06-30, the date the picker is expected to show when the
// page opens.
class FuelPricePageTest : public PageTest<FuelPricePage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Builders::addVehicle(conn(), {.idName = priceCar});
        Builders::addVehicle(conn(), {.idName = priceVan});
        for (const QString& name : {obrien, station})
            Builders::insertRow(conn(), QStringLiteral("PARTNER"), {{"NAME", name}, {"PETROLSTATION", 1}, {"ACTIVE", 1}});
        Session::instance().setCurrentVehicle(priceCar);
        fixToday(QDate(2024, 6, 30));
    }

    // Each call raises m_odometer before use, so the first fill-up gets 1001, the next 1002, and
    // so on in call order whatever its date. Storage order can then differ from date order, which
    // lets a test tell "latest by date" from "stored last".
    void fill(const QString& vehicle, const QString& dealer, const char* fuelType, const QDate& date, double price)
    {
        Builders::addFill(conn(), {.vehicle = vehicle, .odometer = double(++m_odometer), .fuelType = QString::fromLatin1(fuelType),
                                   .date = date, .dealer = dealer, .unitPrice = price});
    }

    // The rows shown: (dealer, fuel type) -> (unit price, vehicle, date).
    std::map<std::pair<QString, QString>, std::tuple<double, QString, QString>> run(const QDate& after)
    {
        // The grid stays empty until the calculate button is clicked, so setting the date alone
        // changes nothing shown.
        widget<QDateEdit>(QStringLiteral("dpFuelPrice"))->setDate(after);
        click(QStringLiteral("btnCalculateFuelPrice"));
        const Dataset& rows = page->grid()->dataset();
        // A second row with the same dealer and fuel type would overwrite the first entry here;
        // the size check below catches that.
        std::map<std::pair<QString, QString>, std::tuple<double, QString, QString>> shown;
        for (int r = 0; r < rows.rowCount(); ++r)
            shown[{rows.value(r, QStringLiteral("DEALER")).toString(), rows.value(r, QStringLiteral("FUELTYPE")).toString()}] =
                {rows.value(r, QStringLiteral("UNITPRICE")).toDouble(), rows.value(r, QStringLiteral("VEHICLEID")).toString(),
                 rows.value(r, QStringLiteral("DATE")).toString()};
        EXPECT_EQ(int(shown.size()), rows.rowCount()) << "one row per station and fuel type";
        return shown;
    }

    // Starts at 1000, so the first fill-up is stored with odometer 1001.
    int m_odometer = 1000;
};

// Each station and fuel type gets three fill-ups: Van at 1.11 five days before, Car at 1.50 twenty
// days after, Van at 1.40 three days after. The 1.50 fill-up is stored before the 1.40 one, so
// picking it proves the choice goes by date. Its date is 2024-03-01 plus 20 days, which is
// 2024-03-21. The 9.99 fill-up on the date itself is left out because the bound is strict, and
// running from 2024-03-21 returns nothing for the same reason.
TEST_F(FuelPricePageTest, TheLatestPriceOfEachStationAndFuelTypeAfterTheDate)
{
    const QDate day(2024, 3, 1);
    for (const QString& dealer : {obrien, station}) {
        for (const char* type : {"Petrol", "Diesel"}) {
            fill(priceVan, dealer, type, day.addDays(-5), 1.11);  // before the date
            fill(priceCar, dealer, type, day.addDays(20), 1.50);  // the latest, stored first
            fill(priceVan, dealer, type, day.addDays(3), 1.40);
        }
    }
    // On the date itself: not after it, though stored last and dearer.
    fill(priceCar, obrien, "Petrol", day, 9.99);
    openPage();
    // Before any calculation the picker holds the fixed today.
    EXPECT_EQ(widget<QDateEdit>(QStringLiteral("dpFuelPrice"))->date(), QDate(2024, 6, 30));
    EXPECT_EQ(page->grid()->dataset().rowCount(), 0);

    const auto shown = run(day);
    // 2 stations times 2 fuel types gives 4 rows.
    ASSERT_EQ(shown.size(), 4u);
    for (const QString& dealer : {obrien, station})
        for (const char* type : {"Petrol", "Diesel"})
            EXPECT_EQ(shown.at({dealer, QString::fromLatin1(type)}), std::make_tuple(1.50, priceCar, QStringLiteral("2024-03-21")))
                << dealer.toStdString() << " " << type;

    // After the latest fill-ups there is nothing.
    EXPECT_TRUE(run(day.addDays(20)).empty());
}

// With the box clear, Station 1 Petrol has Car at 1.30 on 03-02 and Van at 1.45 on 03-03. The
// later 1.45 wins, and O'Brien Diesel adds a second row.
TEST_F(FuelPricePageTest, TheBoxLimitsToTheCurrentVehicle)
{
    const QDate day(2024, 3, 1);
    fill(priceCar, station, "Petrol", day.addDays(1), 1.30);
    fill(priceVan, station, "Petrol", day.addDays(2), 1.45);
    fill(priceVan, obrien, "Diesel", day.addDays(2), 1.35);
    openPage();
    auto shown = run(day);
    EXPECT_EQ(shown.size(), 2u);
    // 1.45 is Van's price, so the unchecked box draws on every vehicle.
    EXPECT_EQ(std::get<0>(shown.at({station, "Petrol"})), 1.45);

    // Checking the box keeps only Car's fill-up, so Station 1 Petrol falls back to 1.30 dated
    // 2024-03-02 and Van's Diesel row disappears.
    widget<QCheckBox>(QStringLiteral("cbFuelPrice"))->setChecked(true);
    shown = run(day);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.at({station, "Petrol"}), std::make_tuple(1.30, priceCar, QStringLiteral("2024-03-02")));

    // Without a current vehicle the box lists nothing rather than every vehicle's.
    Session::instance().setCurrentVehicle(QString());
    EXPECT_TRUE(run(day).empty());
}

// The first click on the price title puts 1.10 on top, so it sorts ascending; the second click
// puts 1.60 on top, so it sorts descending.
TEST_F(FuelPricePageTest, TheTitlesSortTheRows)
{
    fill(priceCar, station, "Petrol", QDate(2024, 3, 2), 1.30);
    fill(priceCar, obrien, "Diesel", QDate(2024, 3, 2), 1.60);
    fill(priceCar, obrien, "Petrol", QDate(2024, 3, 2), 1.10);
    openPage();
    // 2024-01-01 lies before all three fill-ups, so all three rows are shown.
    run(QDate(2024, 1, 1));
    const Dataset& rows = page->grid()->dataset();
    // rows is a reference to the grid's dataset, so reads after each title click see the re-sorted
    // order.
    const int price = rows.column(QStringLiteral("UNITPRICE"));
    page->grid()->titleClick(price);
    EXPECT_EQ(rows.value(0, price).toDouble(), 1.10);
    page->grid()->titleClick(price);
    EXPECT_EQ(rows.value(0, price).toDouble(), 1.60);
}

// Each case maps the configured date format and separator to the picker's expected display format.
// The lower-case "mm/dd/yyyy" gives the same result as upper case would. With useDefault set,
// format and separator are ignored and yyyy-MM-dd is used.
TEST_F(FuelPricePageTest, ThePickerInTheConfiguredOrderAndSeparator)
{
    const struct {
        bool useDefault;
        const char* format;
        const char* separator;
        const char* display;
    } cases[] = {
        {false, "DD/MM/YYYY", ".", "dd.MM.yyyy"},
        {false, "mm/dd/yyyy", "/", "MM/dd/yyyy"},
        {false, "YYYY/MM/DD", "-", "yyyy-MM-dd"},
        {true, "MM/DD/YYYY", ".", "yyyy-MM-dd"}, // the program's own format
    };
    // The page is opened once; each case only changes the config and calls prepare again.
    openPage();
    for (const auto& c : cases) {
        setConfig(ConfigKeys::UseDefaultDateFormat, c.useDefault);
        setConfig(ConfigKeys::DefaultDateFormat, QString::fromLatin1(c.format));
        setConfig(ConfigKeys::DefaultDateSeparatorFormat, QString::fromLatin1(c.separator));
        page->prepare();
        const QDateEdit* picker = widget<QDateEdit>(QStringLiteral("dpFuelPrice"));
        EXPECT_EQ(picker->displayFormat(), QString::fromLatin1(c.display)) << c.format;
        // Re-preparing changes only the format; the date stays at the fixed today.
        EXPECT_EQ(picker->date(), QDate(2024, 6, 30));
    }
}

} // namespace
