// The Reliability Index page as a user works it: the guards in the message list, the table in
// its combined order with values and the running index, the factor labels, the chart, and the
// index the tool bar shows.
#include "modules/reliability/ReliabilityPage.h"

#include "data/ConfigKeys.h"
#include "pages/record/ChartView.h"
#include "support/PageTest.h"
#include "support/TableCells.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QHeaderView>
#include <QTableWidget>

namespace {

// The registration of the one vehicle every test uses.
const QString Car = QStringLiteral("AB-1");

// Fixture: a diesel vehicle of model year 2020 with two fill-ups, two services and a breakdown in
// 2021, made the current vehicle so the page opens on it.
class ReliabilityPageTest : public PageTest<ReliabilityPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        setConfig(ConfigKeys::ReliabilityEnabled, true);
        // With the automatic reference off, tests type the fuel reference unless they tick the
        // box.
        setConfig(ConfigKeys::CalculateFuelReference, false);
        Builders::addVehicle(conn(), {.idName = Car, .fuelType1 = QStringLiteral("Diesel")});
        conn().exec(QStringLiteral("UPDATE VEHICLE SET \"YEAR\" = 2020 WHERE IDNAME = ?"), {Car});
        Builders::addReading(conn(), {.vehicle = Car, .odometer = 100000});
        fill(QDate(2021, 1, 10), 1000, 5.0);
        fill(QDate(2021, 6, 1), 2000, 5.5);
        // A type 2 service counts as an event and becomes the third table row, cost 1000.
        service(2, QDate(2021, 4, 1), 1800, 1000);
        service(1, QDate(2021, 5, 1), 1900, 700); // maintenance: never counted
        Builders::insertRow(conn(), QStringLiteral("BREAKDOWN"),
                            {{"NAME", QStringLiteral("Gearbox")}, {"VEHICLEID", Car}, {"STARTDATE", QStringLiteral("2021-03-01")},
                             {"ENDDATE", QStringLiteral("2021-03-04")}, {"ODOMETER", 1500}, {"COST", 500}});
        // Set last, after all rows exist, so the page opens on this vehicle.
        Session::instance().setCurrentVehicle(Car);
    }
    void fill(QDate date, double odometer, double consumption)
    {
        Builders::addFill(conn(), {.vehicle = Car, .odometer = odometer, .fuelType = QStringLiteral("Diesel"),
                                   .date = date, .consumption = consumption});
    }
    void service(int type, QDate date, double odometer, double cost)
    {
        Builders::insertRow(conn(), QStringLiteral("SERVICE"),
                            {{"NAME", QStringLiteral("Work")}, {"VEHICLEID", Car}, {"TYPE", type},
                             {"DATE", date.toString(Qt::ISODate)}, {"ODOMETER", odometer}, {"TOTALCOST", cost}});
    }
    void calculate() { click(QStringLiteral("btnCalcReliabilityIndex")); }
    QStringList messages()
    {
        QStringList lines;
        auto* list = widget<QListWidget>(QStringLiteral("errorlist"));
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    QTableWidget* table() { return widget<QTableWidget>(QStringLiteral("reliabilitytable")); }
    QString label(const char* name) { return widget<QLabel>(QLatin1String(name))->text(); }

    struct Shown {
        QString text;
        quint32 colour = 0;
        bool visible = false;
    };
    // Connects to indexShown and returns whatever was stored before; the tests call it before
    // calculating and then read shown.
    Shown watchIndex()
    {
        QObject::connect(page.get(), &ReliabilityPage::indexShown, page.get(),
                         [this](const QString& text, quint32 colour, bool visible) { shown = {text, colour, visible}; });
        return shown;
    }
    // The last text, colour and visibility sent by indexShown; empty until a calculation signals.
    Shown shown;
};

TEST_F(ReliabilityPageTest, EventsInOrderWithValuesIndexLabelsAndChart)
{
    openPage();
    watchIndex();
    type(QStringLiteral("fuelreference"), QStringLiteral("5"));
    calculate();
    EXPECT_TRUE(messages().isEmpty());
    // Four rows: two fill-ups, the breakdown and the type 2 service in date order; the type 1
    // service makes none.
    ASSERT_EQ(table()->rowCount(), 4);
    // The last column sums the one before it: −0.20, then −0.20 − 1.02 = −1.22, −1.22 − 0.01 =
    // −1.23, −1.23 − 0.10 = −1.33.
    const QStringList expected[] = {
        {"", "2021-01-10", "2", "1000", "5", "", "", "", "", "-0.20", "2", "-0.20"},
        {"", "2021-03-01", "2", "1500", "", "", "1", "500", "3", "-1.02", "4", "-1.22"},
        {"", "2021-04-01", "2", "1800", "", "1000", "", "", "", "-0.01", "6", "-1.23"},
        {"", "2021-06-01", "2", "2000", "5.5", "", "", "", "", "-0.10", "8", "-1.33"},
    };
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(TableCells::row(table(), r), expected[r]) << r;
    // ffact, sfact and bfact repeat the values of the last fill-up, the service and the breakdown
    // rows; afact shows −0.20, the value of the first row.
    EXPECT_EQ(label("ffact"), QStringLiteral("-0.10"));
    EXPECT_EQ(label("sfact"), QStringLiteral("-0.01"));
    EXPECT_EQ(label("bfact"), QStringLiteral("-1.02"));
    EXPECT_EQ(label("afact"), QStringLiteral("-0.20"));
    // The tool bar is sent the final running index.
    EXPECT_EQ(shown.text, QStringLiteral("-1.33"));
    EXPECT_EQ(shown.colour, 0x008000u);
    EXPECT_TRUE(shown.visible);
    const auto* chart = widget<ChartView>(QStringLiteral("Chart3"));
    ASSERT_EQ(chart->points().size(), 4);
    // The chart plots the running index by row, so the fourth point lies at x 4, y −1.33.
    EXPECT_NEAR(chart->points().at(3).y, -1.33, 1e-9);
    EXPECT_EQ(chart->points().at(3).x, 4);
}

// After one good calculation, each case changes one thing and recalculates; the cases run in
// order, and later ones rely on earlier ones, as the third restores the year the second removed.
TEST_F(ReliabilityPageTest, GuardsGoToTheList)
{
    openPage();
    watchIndex();
    type(QStringLiteral("fuelreference"), QStringLiteral("5"));
    calculate();
    ASSERT_EQ(table()->rowCount(), 4);

    // Only the disabled case hides the index; every case empties its text.
    const struct {
        const char* what;
        std::function<void()> change;
        QStringList lines;
        bool visible;
    } cases[] = {
        {"disabled", [&] { setConfig(ConfigKeys::ReliabilityEnabled, false); },
         {"Reliability Index function is disabled in the settings!"}, false},
        {"no model year", [&] { setConfig(ConfigKeys::ReliabilityEnabled, true);
                                conn().exec(QStringLiteral("UPDATE VEHICLE SET \"YEAR\" = NULL")); },
         {"Missing vehicle YEAR! Please define missing value in the VEHICLE module!"}, true},
        {"no reference", [&] { conn().exec(QStringLiteral("UPDATE VEHICLE SET \"YEAR\" = 2020"));
                               type(QStringLiteral("fuelreference"), QString()); },
         {"Missing FUEL REFERENCE value!"}, true},
        {"a reference that is no number", [&] { type(QStringLiteral("fuelreference"), QStringLiteral("abc")); },
         {"The fuel reference is not a number!"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        calculate();
        EXPECT_EQ(messages(), c.lines);
        EXPECT_EQ(shown.visible, c.visible);
        EXPECT_EQ(shown.text, QString());
    }
    // The guards report only in the list, never in a dialog.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ReliabilityPageTest, AutomaticReferenceIsTheAverageOfTheCountedFillUps)
{
    // A fill-up of 0 and one of another fuel type do not count.
    fill(QDate(2021, 7, 1), 2500, 0);
    Builders::addFill(conn(), {.vehicle = Car, .odometer = 2600, .fuelType = QStringLiteral("Petrol"),
                               .date = QDate(2021, 8, 1), .consumption = 9.0});
    openPage();
    widget<QCheckBox>(QStringLiteral("calculatefuelaverage"))->click();
    // Ticking the box writes the setting at once.
    EXPECT_TRUE(Config::instance().read(ConfigKeys::CalculateFuelReference));
    calculate();
    // Only the two diesel fill-ups of 5 and 5.5 count: (5 + 5.5) / 2 = 5.25.
    EXPECT_EQ(text(QStringLiteral("fuelreference")), QStringLiteral("5.25"));
    // Still four rows: the zero and petrol fill-ups add none.
    EXPECT_EQ(table()->rowCount(), 4);
}

TEST_F(ReliabilityPageTest, ColourAgainstTheLimits)
{
    openPage();
    watchIndex();
    type(QStringLiteral("fuelreference"), QStringLiteral("5"));
    const struct {
        double yellow, red;
        quint32 colour;
    } cases[] = {{-1, -10, 0x40ACDB}, {-1, -1.33, 0x0000FF}, {-5, -10, 0x008000}};
    for (const auto& c : cases) {
        setConfig(ConfigKeys::RIYellowLimit, c.yellow);
        setConfig(ConfigKeys::RIRedLimit, c.red);
        calculate();
        EXPECT_EQ(shown.colour, c.colour) << c.yellow << " " << c.red;
    }
}

// Every title reads whole, before and after a calculation; the first column has none.
TEST_F(ReliabilityPageTest, TheTitlesAreNotCut)
{
    openPage();
    // Every title must be narrower than its section in the header's font, and column 0 must have
    // no title.
    const auto titlesFit = [this] {
        const QHeaderView* header = table()->horizontalHeader();
        EXPECT_EQ(table()->horizontalHeaderItem(0)->text(), QString());
        for (int column = 1; column < table()->columnCount(); ++column) {
            const QString title = table()->horizontalHeaderItem(column)->text();
            EXPECT_GT(header->sectionSize(column), header->fontMetrics().horizontalAdvance(title)) << title.toStdString();
        }
    };
    titlesFit();
    type(QStringLiteral("fuelreference"), QStringLiteral("5"));
    calculate();
    ASSERT_GT(table()->rowCount(), 0);
    // Checked again once the table holds rows.
    titlesFit();
}

TEST_F(ReliabilityPageTest, AnotherVehicleEmptiesTheReference)
{
    openPage();
    type(QStringLiteral("fuelreference"), QStringLiteral("5"));
    // Changing the current vehicle clears the typed reference, so one vehicle's reference is not
    // used for another.
    Session::instance().setCurrentVehicle(QStringLiteral("Other"));
    EXPECT_EQ(text(QStringLiteral("fuelreference")), QString());
}

} // namespace
