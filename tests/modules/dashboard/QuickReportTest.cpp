// The Main page's quick report: the controls of each chart type, the three charts of the chosen
// vehicle over a date range, the marks switch, and the vehicle pick that empties the chart.
#include "modules/dashboard/QuickReport.h"

#include "data/Dataset.h"
#include "data/MainFigures.h"
#include "modules/dashboard/MainSummaryPanel.h"
#include "pages/record/ChartView.h"
#include "pages/record/RecordGrid.h"
#include "support/Builders.h"
#include "support/LoggedInDatabase.h"
#include "support/ChartPointPrint.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the main summary panel's quick report through its named child widgets, then checks the
// points, series, titles and marks the chart ends up with for each report type. Before each test
// the fixture resets the main figures and adds two vehicles. Rows inserted through Builders before
// open() are the data each run reads; the van's rows show that only the chosen vehicle is drawn.
// open() builds and shows the panel, chooses the car and sets the range, and the other helpers
// pick a type, click run and read the chart's points. Tear-down destroys the panel and resets the
// figures again before the database fixture ends.
const QString reportCar = QStringLiteral("Car 'one'");
const QString reportVan = QStringLiteral("Van");

class QuickReportTest : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        // Resetting here, before the vehicles exist, keeps figures held from an earlier test out
        // of this test's panel.
        dm.mainFigures().reset();
        Builders::addVehicle(conn(), {.idName = reportCar});
        Builders::addVehicle(conn(), {.idName = reportVan});
    }

    void TearDown() override
    {
        // The panel is dropped first, so its widgets are gone before LoggedInDatabase's own
        // tear-down runs.
        panel.reset();
        dm.mainFigures().reset();
        LoggedInDatabase::TearDown();
    }

    // The panel with the car chosen, its report over the range.
    QuickReport& open(const QDate& from = QDate(2020, 1, 1), const QDate& to = QDate(2024, 12, 31))
    {
        // Each call builds a new panel and drops any earlier one; the default range spans 2020
        // through 2024.
        panel = std::make_unique<MainSummaryPanel>(dm);
        panel->resize(1000, 700);
        panel->show();
        panel->vehicleChosen(reportCar);
        QuickReport& report = *panel->quickReport();
        setRange(from, to);
        return report;
    }

    template <class W>
    W* widget(const char* name) const
    {
        // The search covers the panel's whole tree. A miss records a failing check that names the
        // widget, and the null pointer is still handed back.
        W* w = panel->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void setRange(const QDate& from, const QDate& to)
    {
        widget<QDateEdit>("MainReportFrom")->setDate(from);
        widget<QDateEdit>("MainReportTo")->setDate(to);
    }

    // Type 0 draws fuel consumption, 1 the expense distribution and 2 expense over time, as the
    // series names checked below show.
    void chooseType(int type) { widget<QRadioButton>(QStringLiteral("rgMainReportType_%1").arg(type).toLatin1())->click(); }

    QList<ChartPoint> run()
    {
        // The points are read straight after the click, with no wait for events in between.
        widget<QPushButton>("btnMainReportRun")->click();
        return chart().points();
    }

    ChartView& chart() const { return *panel->quickReport()->chart(); }

    void expense(const QString& vehicle, int mid, double total, const QDate& date)
    {
        // MID picks the group a row counts toward. The tests below pair 5 with Expense, 3 with
        // Insurance, 2 with Leasing, 1 with Payment and 4 with Tire.
        Builders::insertRow(conn(), QStringLiteral("EXPENSE"),
                            {{"VEHICLEID", vehicle}, {"NAME", "Expense"}, {"MID", mid}, {"TOTAL", total}, {"DATE", date}});
    }

    void tire(const QString& vehicle, const QString& tireId, double price, const QDate& bought)
    {
        Builders::insertRow(conn(), QStringLiteral("TIRES"),
                            {{"TIREID", tireId}, {"VEHICLE", vehicle}, {"PURPRICE", price}, {"PURDATE", bought}});
    }

    void tireOperation(const QString& vehicle, const QString& tireId, double cost, const QDate& date)
    {
        Builders::insertRow(conn(), QStringLiteral("TIRETRACK"),
                            {{"TIREID", tireId}, {"VEHICLE", vehicle}, {"COST", cost}, {"DATE", date}});
    }

    // Null until open(); it is held here so TearDown decides when it is destroyed.
    std::unique_ptr<MainSummaryPanel> panel;
};

TEST_F(QuickReportTest, TheControlsOfEachType)
{
    open();
    const char* boxes[] = {"cbMainReportFuel", "cbMainReportMaintenance", "cbMainReportExpense", "cbMainReportTire",
                           "cbMainReportInsurance", "cbMainReportLeasing", "cbMainReportPayment"};
    const char* radios[] = {"rbMainReportFuel", "rbMainReportMaintenance", "rbMainReportExpense", "rbMainReportTire",
                            "rbMainReportInsurance", "rbMainReportLeasing", "rbMainReportPayment"};
    // The defaults after open(): type 0 is chosen and marks are on.
    EXPECT_TRUE(widget<QRadioButton>("rgMainReportType_0")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>("cbMainReportMarks")->isChecked());
    // Ending on 0 again checks that coming back from type 2 resets things as well. Each click
    // re-checks every group box and selects the fuel radio. Group boxes are enabled only for type
    // 1; the source radios, the date mode and the cumulated box are enabled only for type 2; From
    // stays enabled for all types.
    for (int type : {0, 1, 2, 0}) {
        // A change the type click puts back.
        widget<QCheckBox>("cbMainReportTire")->setChecked(false);
        widget<QRadioButton>("rbMainReportLeasing")->setChecked(true);
        chooseType(type);
        for (const char* box : boxes) {
            EXPECT_TRUE(widget<QCheckBox>(box)->isChecked()) << type << box;
            EXPECT_EQ(widget<QCheckBox>(box)->isEnabled(), type == 1) << type << box;
        }
        for (const char* radio : radios)
            EXPECT_EQ(widget<QRadioButton>(radio)->isEnabled(), type == 2) << type << radio;
        EXPECT_TRUE(widget<QRadioButton>("rbMainReportFuel")->isChecked()) << type;
        EXPECT_EQ(widget<QWidget>("rbmainReportDateMode")->isEnabled(), type == 2) << type;
        EXPECT_EQ(widget<QCheckBox>("cbMainReportCumulated")->isEnabled(), type == 2) << type;
        EXPECT_TRUE(widget<QDateEdit>("MainReportFrom")->isEnabled());
    }
}

TEST_F(QuickReportTest, FuelConsumptionStandsAtTheFillUpsPlaces)
{
    Builders::addFill(conn(), {.vehicle = reportCar, .odometer = 1000, .date = QDate(2024, 1, 5), .consumption = 5.1});
    Builders::addFill(conn(), {.vehicle = reportCar, .odometer = 1500, .date = QDate(2024, 2, 5), .consumption = 0.0});
    Builders::addFill(conn(), {.vehicle = reportVan, .odometer = 1700, .date = QDate(2024, 2, 9), .consumption = 9.9});
    Builders::addFill(conn(), {.vehicle = reportCar, .odometer = 2000, .date = QDate(2024, 3, 5), .consumption = 6.2});
    Builders::addFill(conn(), {.vehicle = reportCar, .odometer = 2500, .date = QDate(2025, 3, 5), .consumption = 7.0});
    open();
    // The 2025 fill falls outside the range and the zero consumption is left out. x keeps each
    // fill's place among the car's in-range fills, so March is 3. The van's fill does not count;
    // had it counted, March would be 4.
    EXPECT_EQ(run(), (QList<ChartPoint>{{1, 5.1, "2024-01-05"}, {3, 6.2, "2024-03-05"}}));
    EXPECT_EQ(chart().activeSeries(), "ChartFuelConsumption");
    EXPECT_EQ(chart().title(), "Fuel consumption");
    // Each mark shows its point's value.
    EXPECT_EQ(chart().shownMarkTexts(), (QStringList{"5.1", "6.2"}));
    // The Table tab shows the rows of the statement as they came.
    EXPECT_EQ(panel->quickReport()->table()->dataset().rowCount(), 3);
}

TEST_F(QuickReportTest, FuelOverTimeCumulatedEndsAtTheFuelSumOfTheDistribution)
{
    const struct {
        QDate date;
        double cost;
    } fills[] = {{{2022, 11, 3}, 40.25}, {{2023, 1, 10}, 50}, {{2023, 1, 28}, 45.5}, {{2023, 4, 2}, 60}, {{2024, 7, 1}, 999}};
    double odometer = 1000;
    for (const auto& f : fills)
        Builders::addFill(conn(), {.vehicle = reportCar, .odometer = odometer += 500, .date = f.date, .cost = f.cost});
    Builders::addFill(conn(), {.vehicle = reportVan, .odometer = 9000, .date = QDate(2023, 2, 1), .cost = 70});
    open(QDate(2022, 12, 1), QDate(2024, 6, 30));

    chooseType(1);
    const QList<ChartPoint> distribution = run();
    ASSERT_FALSE(distribution.isEmpty());
    EXPECT_EQ(distribution.first().label, "Fuel");
    // 50 + 45.5 + 60 = 155.5. Only the car's fills from December 2022 to June 2024 count; the
    // November 2022 fill, the July 2024 fill and the van's 70 are left out.
    EXPECT_DOUBLE_EQ(distribution.first().y, 155.5);

    chooseType(2);
    // Date mode 1 groups by month, as the "2023-01" labels show. Only months with a cost get a
    // point.
    widget<QRadioButton>("rbmainReportDateMode_1")->click();
    widget<QCheckBox>("cbMainReportCumulated")->setChecked(true);
    // January's 50 + 45.5 gives 95.5, and April adds 60 to reach 155.5, the same total as the fuel
    // slice of the distribution.
    EXPECT_EQ(run(), (QList<ChartPoint>{{1, 95.5, "2023-01"}, {2, 155.5, "2023-04"}}));
    EXPECT_EQ(chart().activeSeries(), "ChartExpenseOverTime");

    widget<QCheckBox>("cbMainReportCumulated")->setChecked(false);
    // Date mode 0 groups by year, so all three fills fall in a single 2023 point.
    widget<QRadioButton>("rbmainReportDateMode_0")->click();
    EXPECT_EQ(run(), (QList<ChartPoint>{{1, 155.5, "2023"}}));
}

TEST_F(QuickReportTest, TireSourcesOfOnePeriodMakeOnePoint)
{
    tire(reportCar, QStringLiteral("T-1"), 100, QDate(2023, 3, 1));
    tireOperation(reportCar, QStringLiteral("T-1"), 100, QDate(2023, 9, 1));
    expense(reportCar, 4, 30, QDate(2024, 2, 1));
    tireOperation(reportCar, QStringLiteral("T-1"), 0, QDate(2024, 5, 1));
    tire(reportVan, QStringLiteral("T-2"), 500, QDate(2023, 3, 1));
    open();
    chooseType(2);
    widget<QRadioButton>("rbMainReportTire")->click();
    // 2023 is the 100 purchase plus the 100 operation. 2024 is the 30 expense with MID 4 plus the
    // zero-cost operation. The van's 500 tire does not count.
    EXPECT_EQ(run(), (QList<ChartPoint>{{1, 200, "2023"}, {2, 30, "2024"}}));
    widget<QCheckBox>("cbMainReportCumulated")->setChecked(true);
    EXPECT_EQ(run(), (QList<ChartPoint>{{1, 200, "2023"}, {2, 230, "2024"}}));

    // The distribution adds the three sources as well.
    chooseType(1);
    const QList<ChartPoint> groups = run();
    ASSERT_EQ(groups.size(), 7);
    // Tire is the fourth of seven groups, so x is 4. It holds the whole range's 100 + 100 + 30 +
    // 0.
    EXPECT_EQ(groups[3], (ChartPoint{4, 230, "Tire"}));
}

TEST_F(QuickReportTest, TheDistributionOverTheCheckedGroups)
{
    Builders::addFill(conn(), {.vehicle = reportCar, .odometer = 1000, .date = QDate(2023, 5, 1), .cost = 50});
    Builders::insertRow(conn(), QStringLiteral("SERVICE"),
                        {{"VEHICLEID", reportCar}, {"NAME", "Oil"}, {"TOTALCOST", 120}, {"DATE", QDate(2023, 6, 1)}});
    expense(reportCar, 5, 10, QDate(2023, 7, 1));
    expense(reportCar, 3, 300, QDate(2023, 7, 1));
    expense(reportCar, 2, 40, QDate(2023, 7, 1));
    expense(reportCar, 1, 1000, QDate(2023, 7, 1));
    expense(reportCar, 1, 2000, QDate(2019, 7, 1)); // before the range
    open();
    chooseType(1);
    widget<QCheckBox>("cbMainReportLeasing")->setChecked(false);
    // x is the group's fixed place, so Payment stays at 7 while unchecked Leasing is missing. Tire
    // stays in at zero. The 2019 expense lies outside the range.
    EXPECT_EQ(run(), (QList<ChartPoint>{{1, 50, "Fuel"}, {2, 120, "Maintenance"}, {3, 10, "Expense"}, {4, 0, "Tire"},
                                        {5, 300, "Insurance"}, {7, 1000, "Payment"}}));
    EXPECT_EQ(chart().activeSeries(), "ChartExpenseDistribution");
    EXPECT_EQ(chart().title(), "Expense distribution");
    // A distribution mark reads as the group name, a space, then the value.
    EXPECT_TRUE(chart().markTexts().contains("Insurance 300"));
}

TEST_F(QuickReportTest, NothingToDraw)
{
    Builders::addFill(conn(), {.vehicle = reportCar, .odometer = 1000, .date = QDate(2023, 5, 1), .cost = 50, .consumption = 6.0});
    open();
    // From after To.
    setRange(QDate(2024, 1, 1), QDate(2023, 1, 1));
    // From after To gives no points for any of the three types.
    for (int type : {0, 1, 2}) {
        chooseType(type);
        EXPECT_TRUE(run().isEmpty()) << type;
    }
    // No group checked.
    setRange(QDate(2020, 1, 1), QDate(2024, 12, 31));
    chooseType(1);
    for (const char* box : {"cbMainReportFuel", "cbMainReportMaintenance", "cbMainReportExpense", "cbMainReportTire",
                            "cbMainReportInsurance", "cbMainReportLeasing", "cbMainReportPayment"})
        widget<QCheckBox>(box)->setChecked(false);
    EXPECT_TRUE(run().isEmpty());
    // With no group checked, not even an empty series is left on the chart.
    EXPECT_TRUE(chart().chart()->series().isEmpty());
}

TEST_F(QuickReportTest, MarksInNineDigitsAndTheirSwitch)
{
    Builders::addFill(conn(), {.vehicle = reportCar, .odometer = 1000, .date = QDate(2023, 5, 1), .consumption = 1.0 / 3});
    open();
    run();
    // One third shows with nine decimal digits.
    EXPECT_EQ(chart().shownMarkTexts(), (QStringList{"0.333333333"}));
    widget<QCheckBox>("cbMainReportMarks")->setChecked(false);
    // The switch acts on the drawn chart at once, with no new run.
    EXPECT_TRUE(chart().shownMarkTexts().isEmpty());
    // A new run keeps them hidden, and the switch brings them back.
    run();
    EXPECT_TRUE(chart().shownMarkTexts().isEmpty());
    widget<QCheckBox>("cbMainReportMarks")->setChecked(true);
    EXPECT_EQ(chart().shownMarkTexts(), (QStringList{"0.333333333"}));
}

TEST_F(QuickReportTest, AVehiclePickEmptiesTheChart)
{
    Builders::addFill(conn(), {.vehicle = reportCar, .odometer = 1000, .date = QDate(2023, 5, 1), .consumption = 6.0});
    Builders::addFill(conn(), {.vehicle = reportVan, .odometer = 1000, .date = QDate(2023, 5, 1), .consumption = 8.0});
    open();
    ASSERT_EQ(run().size(), 1);
    // Choosing the van clears both the points and the series before any run.
    panel->vehicleChosen(reportVan);
    EXPECT_TRUE(chart().points().isEmpty());
    EXPECT_TRUE(chart().chart()->series().isEmpty());
    // Run draws the vehicle chosen now.
    EXPECT_EQ(run(), (QList<ChartPoint>{{1, 8.0, "2023-05-01"}}));
}

TEST_F(QuickReportTest, TheTabOfTheMainPage)
{
    open();
    const auto* tabs = widget<QTabWidget>("PageControl1");
    ASSERT_NE(tabs, nullptr);
    // The quick report is the last tab of PageControl1.
    EXPECT_EQ(tabs->tabText(tabs->count() - 1), "Quick Report");
    EXPECT_EQ(tabs->widget(tabs->count() - 1)->objectName(), "TabSheet63");
}

} // namespace
