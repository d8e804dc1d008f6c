// The Accident page offscreen: New's values, Save's required fields, the odometer handed over
// with the source "Accident", the closed-record lock, the picture's Clear and the grid menu that
// starts an expense tied to the accident.
#include "modules/accidents/AccidentPage.h"

#include "modules/accidents/AccidentsFixture.h"

#include <QBuffer>
#include <algorithm>
#include <QImage>
#include <QTabWidget>

using namespace Accidents;

namespace {

// The fixture's helpers act on the Accident page. Ids returned by the builders are what clickRow
// selects.
class AccidentPageTest : public Fixture<AccidentPage> {
protected:
    // Starts from a complete open accident, then applies extra. A column already present is
    // overwritten, and a new one is appended. For example, {{"CLOSED", 1}, {"LOCATION", "Main
    // street"}} turns CLOSED 0 into 1 and adds LOCATION.
    qint64 addAccident(const std::vector<std::pair<QString, QVariant>>& extra = {})
    {
        std::vector<std::pair<QString, QVariant>> values{
            {"DATE", "2024-03-01"}, {"VEHICLEID", van}, {"DRIVER", "Anna Driver"}, {"CLOSED", 0}};
        for (const auto& [column, value] : extra) {
            const auto same = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == column; });
            if (same != values.end())
                same->second = value;
            else
                values.emplace_back(column, value);
        }
        return Builders::insertRow(conn(), QStringLiteral("ACCIDENT"), values);
    }
    int accidents() { return count("SELECT COUNT(*) FROM ACCIDENT"); }
    // The grid's menu action that starts an expense for the clicked accident. Several tests check
    // its enabled state per row.
    QAction* createExpense() { return menu(QStringLiteral("accidentexpense")); }
    // A 4×4 red image saved as PNG gives the PICTURE column real, non-empty bytes for Clear to
    // remove.
    static QByteArray png()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
};

TEST_F(AccidentPageTest, NewTakesTodayAndTheCurrentVehicle)
{
    openPage();
    click("btnNewAccident");
    // "2024-06-15" is the fixture's fixed today.
    EXPECT_EQ(page->editorText(QStringLiteral("DATE")), "2024-06-15");
    const Dataset& ds = page->dataset();
    EXPECT_EQ(ds.value(ds.currentRow(), QStringLiteral("VEHICLEID")).toString(), van);
    // The new row is not saved yet, so no expense can be tied to it.
    EXPECT_FALSE(createExpense()->isEnabled());

    pick("dbaccidentdriver", "Anna Driver");
    click("btnSaveAccident");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACCIDENT WHERE VEHICLEID = ? AND \"DATE\" = '2024-06-15' AND "
                    "DRIVER = 'Anna Driver'",
                    {van}),
              1);
}

// One row of the odometer table: the value typed, the OdometerReadAll setting, and how many
// readings must follow.
struct OdometerCase {
    const char* name;
    const char* typed;
    bool readAll;
    int readings; // "Accident" readings of the van afterwards
};

class AccidentOdometer : public AccidentPageTest, public ::testing::WithParamInterface<OdometerCase> {};

TEST_P(AccidentOdometer, AReadingIsHandedOverWhenAboveTheLastOrWithReadAll)
{
    const OdometerCase& c = GetParam();
    // The last known reading is 11900. 12000 is above it and is handed over. 11000 is below it and
    // is handed over only when OdometerReadAll is on.
    Builders::addReading(conn(), {.vehicle = van, .odometer = 11900});
    setConfig(ConfigKeys::OdometerReadAll, c.readAll);
    openPage();
    click("btnNewAccident");
    pick("dbaccidentdriver", "Anna Driver");
    type("dbaccidentodometer", QString::fromLatin1(c.typed));
    click("btnSaveAccident");
    // Confirms the accident itself was saved. A zero reading count then means the reading was
    // withheld, not that Save failed.
    ASSERT_EQ(accidents(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = ? AND SOURCE = 'Accident' AND ODOMETER = ?",
                    {van, QString::fromLatin1(c.typed).toDouble()}),
              c.readings);
}

// The lambda names each case after its name field, so failures read "Cases/AccidentOdometer.Below"
// rather than a number.
INSTANTIATE_TEST_SUITE_P(Cases, AccidentOdometer,
                         ::testing::Values(OdometerCase{"Above", "12000", false, 1},
                                           OdometerCase{"Below", "11000", false, 0},
                                           OdometerCase{"BelowWithReadAll", "11000", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccidentPageTest, AClosedAccidentTakesNoExpense)
{
    const qint64 id = addAccident({{"CLOSED", 1}, {"LOCATION", "Main street"}});
    const qint64 open = addAccident();
    openPage();
    // Runs with the closed-record freeze off and on. A closed accident refuses an expense either
    // way. Clicking the open row each pass shows the action is re-enabled per row, not disabled
    // once for good.
    for (bool frozen : {false, true}) {
        Session::instance().setClosedFrozen(frozen);
        clickRow(open);
        EXPECT_TRUE(createExpense()->isEnabled());
        clickRow(id);
        EXPECT_FALSE(createExpense()->isEnabled()) << frozen;
    }
}

TEST_F(AccidentPageTest, TheMenuStartsAnExpenseTiedToTheAccidentWhichIsThenSummed)
{
    // A fixed ID of 12 makes the expense's SID and NOTE predictable. COST 30 later equals the
    // saved expense, so no mark appears.
    Builders::insertRow(conn(), QStringLiteral("ACCIDENT"),
                        {{"ID", 12}, {"DATE", "2024-03-01"}, {"VEHICLEID", van}, {"DRIVER", "Anna Driver"},
                         {"COST", 30.0}, {"CLOSED", 0}});
    // The opener stands in for the main window and must be set on the Session before the menu
    // fires.
    ExpenseOpener opener(dm);
    Session::instance().setModuleOpener(&opener);
    openPage();
    clickRow(12);
    EXPECT_EQ(text(QStringLiteral("lblaccidentsum")), "0");
    ASSERT_TRUE(createExpense()->isEnabled());
    createExpense()->trigger();
    ASSERT_EQ(opener.opened, 1);
    EXPECT_EQ(opener.lastModule, "expense");
    RecordPage& expense = *opener.expense;
    const Dataset& ds = expense.dataset();
    const int row = ds.currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(ds.rowState(row), Dataset::RowState::Inserted);
    // MID 7 marks the expense as coming from an accident, and SID 12 ties it to this one. The row
    // is still only Inserted, and the EXPENSE table stays empty until the Expense page saves.
    EXPECT_EQ(ds.value(row, QStringLiteral("MID")).toInt(), 7);
    EXPECT_EQ(ds.value(row, QStringLiteral("SID")).toInt(), 12);
    EXPECT_EQ(expense.editorText(QStringLiteral("NAME")), "Accident");
    EXPECT_EQ(expense.editorText(QStringLiteral("NOTE")), "Accident 12");
    EXPECT_EQ(expense.editorText(QStringLiteral("DATE")), "2024-06-15");
    EXPECT_EQ(count("SELECT COUNT(*) FROM EXPENSE"), 0);

    UserInput::type(&expense, QStringLiteral("dbexpensecost"), QStringLiteral("30"));
    UserInput::click(&expense, QStringLiteral("btnSaveExpense"));
    ASSERT_EQ(count("SELECT COUNT(*) FROM EXPENSE WHERE MID = 7 AND SID = 12 AND VEHICLEID = ?", {van}), 1);
    // Clicking the row again reloads the cost list and the sum. They now hold the saved expense,
    // 30, which equals the cost, so the mark stays hidden.
    clickRow(12);
    EXPECT_EQ(page->costList()->dataset().rowCount(), 1);
    EXPECT_EQ(text(QStringLiteral("lblaccidentsum")), "30");
    EXPECT_FALSE(shown(QStringLiteral("shpaccidentcost")));
}

TEST_F(AccidentPageTest, TheMenuSavesPendingChangesFirstAndStopsWhenTheSaveIsRefused)
{
    const qint64 id = addAccident();
    ExpenseOpener opener(dm);
    Session::instance().setModuleOpener(&opener);
    openPage();
    clickRow(id);
    type("dbaccidentlocation", "Bridge");
    // The pending location edit is saved before the Expense page opens, as the stored "Bridge"
    // shows.
    createExpense()->trigger();
    EXPECT_EQ(scalar("SELECT LOCATION FROM ACCIDENT WHERE ID = ?", {id}).toString(), "Bridge");
    EXPECT_EQ(opener.opened, 1);

    // A driver cleared: Save refuses, the Expense page is not opened.
    clickRow(id);
    // With the driver cleared, Save warns of missing data. The menu then stops, so the opener
    // count stays 1 and the stored driver is unchanged.
    clearPick("dbaccidentdriver");
    dialogs.expect(Kind::Warning, "Missing data!");
    createExpense()->trigger();
    EXPECT_EQ(opener.opened, 1);
    EXPECT_EQ(scalar("SELECT DRIVER FROM ACCIDENT WHERE ID = ?", {id}).toString(), "Anna Driver");
}

TEST_F(AccidentPageTest, ClearRemovesOnlyThePictureAndLeavesAPendingChange)
{
    const qint64 id = addAccident({{"LOCATION", "Main street"}, {"PICTURE", png()}});
    openPage();
    clickRow(id);
    type("dbaccidentlocation", "Bridge");
    // Clear writes the picture away at once, as NULL or as empty bytes. The location edit stays
    // pending: the database still holds "Main street" while the editor shows "Bridge".
    click("lblaccidentclearpic");
    EXPECT_TRUE(scalar("SELECT PICTURE FROM ACCIDENT WHERE ID = ?", {id}).isNull()
                || scalar("SELECT length(PICTURE) FROM ACCIDENT WHERE ID = ?", {id}).toInt() == 0);
    EXPECT_EQ(scalar("SELECT LOCATION FROM ACCIDENT WHERE ID = ?", {id}).toString(), "Main street");
    EXPECT_EQ(page->editorText(QStringLiteral("LOCATION")), "Bridge");
    click("btnSaveAccident");
    EXPECT_EQ(scalar("SELECT LOCATION FROM ACCIDENT WHERE ID = ?", {id}).toString(), "Bridge");
    // The later Save stores the location and does not bring the picture back.
    EXPECT_EQ(scalar("SELECT coalesce(length(PICTURE), 0) FROM ACCIDENT WHERE ID = ?", {id}).toInt(), 0);
}

TEST_F(AccidentPageTest, DeletingAnAccidentLeavesItsExpenses)
{
    const qint64 id = addAccident();
    addExpense(id, 7, 40);
    openPage();
    clickRow(id);
    // Deleting asks a question named after the accident's date, answered Yes here. The expense
    // tied by SID and MID 7 must survive the delete.
    dialogs.expect(Kind::Question, "Delete \"2024-03-01\"?", Dialogs::Answer::Yes);
    click("btnDeleteAccident");
    EXPECT_EQ(accidents(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EXPENSE WHERE SID = ? AND MID = 7", {id}), 1);
}

TEST_F(AccidentPageTest, TheCostPanelFollowsItsSetting)
{
    setConfig(ConfigKeys::AccidentSubModule, false);
    openPage();
    EXPECT_TRUE(page->detailPages()->isHidden());
    setConfig(ConfigKeys::AccidentSubModule, true);
    // Changing the setting alone does not show the cost pages. prepare() has to read the setting
    // again.
    page->prepare();
    EXPECT_FALSE(page->detailPages()->isHidden());
}

} // namespace
