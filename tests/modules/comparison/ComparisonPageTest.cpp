// The Comparison page as a user reads it: one column per active vehicle with its sums, total
// and averages under the Main page's cost boxes, and the same sums as the Main page's.
#include "modules/comparison/ComparisonPage.h"

#include "data/ConfigKeys.h"
#include "data/MakeFullStat.h"
#include "support/PageTest.h"

#include <QTableWidget>

namespace {

// Stores an active AB-1 and an inactive ZZ. For AB-1, the expenses of mid 5 sum to 150 and the 300
// has mid 2. Fuel is 60 + 70 = 130 over 2000 − 1000 = 1000 km. Services 200, 300 and 50, of types
// 1, 2 and 4, sum to 550.
class ComparisonPageTest : public PageTest<ComparisonPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        vehicle(QStringLiteral("AB-1"), true);
        // ZZ is inactive, so its 999 must appear in no column.
        vehicle(QStringLiteral("ZZ"), false);
        Builders::addExpense(conn(), {.vehicle = QStringLiteral("AB-1"), .total = 100, .mid = 5});
        Builders::addExpense(conn(), {.vehicle = QStringLiteral("AB-1"), .total = 50, .mid = 5});
        Builders::addExpense(conn(), {.vehicle = QStringLiteral("AB-1"), .total = 300, .mid = 2});
        Builders::addExpense(conn(), {.vehicle = QStringLiteral("ZZ"), .total = 999, .mid = 5});
        fill(QStringLiteral("AB-1"), 1000, 60);
        fill(QStringLiteral("AB-1"), 2000, 70);
        Builders::addService(conn(), {.vehicle = QStringLiteral("AB-1"), .totalCost = 200, .type = 1});
        Builders::addService(conn(), {.vehicle = QStringLiteral("AB-1"), .totalCost = 300, .type = 2});
        Builders::addService(conn(), {.vehicle = QStringLiteral("AB-1"), .totalCost = 50, .type = 4});
    }
    void vehicle(const QString& name, bool active)
    {
        Builders::addVehicle(conn(), {.idName = name, .fuelType1 = QStringLiteral("Diesel"), .active = active});
        // These give the Purchase price row and the row after it, 10000 and 7000, for every
        // vehicle made here.
        conn().exec(QStringLiteral("UPDATE VEHICLE SET PURCHASEPRICE = 10000, ACTUALVALUE = 7000 WHERE IDNAME = ?"), {name});
    }
    void fill(const QString& name, double odometer, double cost)
    {
        Builders::addFill(conn(), {.vehicle = name, .odometer = odometer, .fuelType = QStringLiteral("Diesel"), .cost = cost});
    }
    void refresh()
    {
        click(QStringLiteral("btnRefreshComparison"));
    }
    QTableWidget* table() { return widget<QTableWidget>(QStringLiteral("comparisontable")); }
    QString cell(int row, int column = 1)
    {
        const QTableWidgetItem* item = table()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    int columnOf(const QString& vehicleName)
    {
        // Searches the names in row 0, skipping the caption column; gives -1 when no column has
        // the name.
        for (int c = 1; c < table()->columnCount(); ++c)
            if (cell(0, c) == vehicleName)
                return c;
        return -1;
    }
};

TEST_F(ComparisonPageTest, ActiveVehicleColumnWithDefaultBoxes)
{
    openPage();
    // A column count of 1 is the caption column alone.
    EXPECT_EQ(table()->columnCount(), 1); // opening reads nothing
    refresh();
    ASSERT_EQ(table()->columnCount(), 2);
    // Row 0 holds the names and rows 1 to 42 the figures under their captions.
    ASSERT_EQ(table()->rowCount(), 43);
    EXPECT_EQ(cell(0), QStringLiteral("AB-1"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("Purchase price"));
    EXPECT_EQ(cell(42, 0), QStringLiteral("Average Income Cost"));
    // The total 830.00 EUR is 550 + 150 + 130, without the 300 of mid 2. The averages divide by
    // the 1000 km: 830/1000 = 0.83, 130/1000 = 0.13, 550/1000 = 0.55 and 150/1000 = 0.15.
    const struct {
        int row;
        const char* text;
    } rows[] = {
        {1, "10000"}, {2, "7000"}, {3, "300"}, {6, "0"}, {19, "0"}, {23, "550"}, {24, "150"}, {25, "130"},
        {26, "0"}, {27, "130"}, {28, "80.00"}, {30, "1000"}, {31, "830.00 EUR"}, {32, "0.83 EUR/1km"},
        {33, "0.13 EUR/1km"}, {35, "0.00 EUR/1km"}, {36, "0.55 EUR/1km"}, {37, "0.15 EUR/1km"}, {42, "0.00 EUR/1km"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(cell(r.row), QLatin1String(r.text)) << "row " << r.row;
    EXPECT_TRUE(table()->item(0, 1)->font().bold());
}

TEST_F(ComparisonPageTest, BoxesChooseWhatCounts)
{
    // An income of 200 for AB-1, shown in row 6 and subtracted from the total once Vo2 is on.
    Builders::insertRow(conn(), QStringLiteral("INCOME"), {{"VEHICLEID", QStringLiteral("AB-1")}, {"COST", 200}});
    openPage();
    // The boxes stay set from one case to the next, so each case turns off the boxes of the one
    // before. Service types 1+2 give 200 + 300 = 500. Vo2 gives 830 − 200 = 630 and an income
    // average of −200/1000 = −0.20. Vv2 then adds 10000 − 7000 = 3000, giving 3630.
    const struct {
        const char* what;
        std::function<void()> boxes;
        int row;
        const char* text;
    } cases[] = {
        {"only Recall: the schema's type 4", [&] { setConfig(ConfigKeys::Vs10, false); setConfig(ConfigKeys::Vs8, true); }, 23, "50"},
        {"Maintenance and Repair", [&] { setConfig(ConfigKeys::Vs8, false); setConfig(ConfigKeys::Vs6, true); setConfig(ConfigKeys::Vs7, true); }, 23, "500"},
        {"only Other: type 3, none here", [&] { setConfig(ConfigKeys::Vs6, false); setConfig(ConfigKeys::Vs7, false); setConfig(ConfigKeys::Vs9, true); }, 23, "0"},
        {"Income subtracted", [&] { setConfig(ConfigKeys::Vs9, false); setConfig(ConfigKeys::Vs10, true); setConfig(ConfigKeys::Vo2, true); }, 31, "630.00 EUR"},
        {"its average negative", [] {}, 42, "-0.20 EUR/1km"},
        {"purchase price less residual value", [&] { setConfig(ConfigKeys::Vv2, true); }, 31, "3630.00 EUR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.boxes();
        refresh();
        EXPECT_EQ(cell(c.row), QLatin1String(c.text));
    }
    // The income row shows 200 whichever boxes are set.
    EXPECT_EQ(cell(6), QStringLiteral("200"));
}

TEST_F(ComparisonPageTest, FillUpsAtOneOdometerGiveNoAverages)
{
    // With every fill-up at 1500 there is no distance. The total stands, but each average row
    // shows 0 instead of a quotient.
    conn().exec(QStringLiteral("UPDATE FUEL SET ODOMETER = 1500"));
    openPage();
    refresh();
    EXPECT_EQ(cell(30), QStringLiteral("0"));
    EXPECT_EQ(cell(31), QStringLiteral("830.00 EUR"));
    for (int row = 32; row <= 42; ++row)
        EXPECT_EQ(cell(row), QStringLiteral("0")) << row;
}

TEST_F(ComparisonPageTest, NoActiveVehicleLeavesTheCaptionsAlone)
{
    openPage();
    refresh();
    ASSERT_EQ(table()->columnCount(), 2);
    // Once no vehicle is active, the vehicle column goes and the caption column keeps its texts.
    conn().exec(QStringLiteral("UPDATE VEHICLE SET ACTIVE = 0"));
    refresh();
    EXPECT_EQ(table()->columnCount(), 1);
    EXPECT_EQ(cell(23, 0), QStringLiteral("Service TOTAL"));
}

TEST_F(ComparisonPageTest, AQuotedNameGetsItsColumnAndTheVehiclePageKeepsItsRow)
{
    const QString obrien = QStringLiteral("O'Brien");
    vehicle(obrien, true);
    fill(obrien, 10, 5);
    fill(obrien, 110, 7);
    Builders::addExpense(conn(), {.vehicle = obrien, .total = 25, .mid = 5});
    Dataset& vehicles = dm.dataset(QStringLiteral("tblVehicle"));
    if (!vehicles.isOpen())
        vehicles.open();
    // count() gives ZZ's ID, which findId turns into a row of the vehicle dataset.
    const int zz = vehicles.findId(count("SELECT ID FROM VEHICLE WHERE IDNAME = 'ZZ'"));
    ASSERT_GE(zz, 0);
    // ZZ is the dataset's current row, and the refresh must leave it there.
    vehicles.setCurrentRow(zz);
    openPage();
    refresh();
    // Captions, AB-1 and O'Brien; the inactive ZZ gets no column.
    ASSERT_EQ(table()->columnCount(), 3);
    const int c = columnOf(obrien);
    ASSERT_GT(c, 0);
    // O'Brien's own figures: expense 25, fuel 5 + 7 = 12, and 110 − 10 = 100 km. AB-1 keeps its
    // 150.
    EXPECT_EQ(cell(24, c), QStringLiteral("25"));
    EXPECT_EQ(cell(25, c), QStringLiteral("12"));
    EXPECT_EQ(cell(30, c), QStringLiteral("100"));
    EXPECT_EQ(cell(24, columnOf(QStringLiteral("AB-1"))), QStringLiteral("150"));
    EXPECT_EQ(vehicles.currentRow(), zz);
}

// The sums of every vehicle at once are the sums the Main page reads for one vehicle.
TEST_F(ComparisonPageTest, GroupedSumsAreTheMainPageSums)
{
    Builders::insertRow(conn(), QStringLiteral("INCOME"), {{"VEHICLEID", QStringLiteral("AB-1")}, {"COST", 200}});
    Builders::insertRow(conn(), QStringLiteral("LICENCE"), {{"VEHICLEID", QStringLiteral("AB-1")}, {"PRICE", 40}});
    Builders::addTireRecord(conn(), {.vehicle = QStringLiteral("AB-1"), .cost = 33});
    Builders::addExpense(conn(), {.vehicle = QStringLiteral("AB-1"), .total = 11, .mid = 7});
    // Vs10 off and Vs7 on: the service sum counts type 2 only, 300 for AB-1.
    CostBoxes boxes;
    boxes.Vs10 = false;
    boxes.Vs7 = true;
    const QHash<QString, CostSums> all = MakeFullStat::sumsOfAll(conn(), boxes);
    // ZZ is inactive and still has its sums in the grouped hash.
    for (const QString& v : {QStringLiteral("AB-1"), QStringLiteral("ZZ")}) {
        SCOPED_TRACE(v.toStdString());
        const CostSums one = MakeFullStat::sums(conn(), v, boxes);
        // value() gives a default CostSums for a name the hash lacks, so a vehicle left out shows
        // as differing sums.
        const CostSums grouped = all.value(v);
        const double pairs[][2] = {
            {one.purchasePrice, grouped.purchasePrice}, {one.leasing, grouped.leasing}, {one.licence, grouped.licence},
            {one.e1, grouped.e1}, {one.e2, grouped.e2}, {one.t2, grouped.t2}, {one.t9, grouped.t9},
            {one.s5, grouped.s5}, {one.f1, grouped.f1}, {one.fuelQuantity1, grouped.fuelQuantity1},
        };
        for (const auto& p : pairs)
            EXPECT_DOUBLE_EQ(p[0], p[1]);
    }
    EXPECT_DOUBLE_EQ(all.value(QStringLiteral("AB-1")).s5, 300);
    EXPECT_DOUBLE_EQ(all.value(QStringLiteral("AB-1")).licence, 40);
    EXPECT_DOUBLE_EQ(all.value(QStringLiteral("ZZ")).e1, 999);
}

} // namespace
