// The cost of an accident against the sum of its expenses: the sum shown, the expenses listed,
// the red mark and "Update with SUM", the list's Delete and its locks.
#include "modules/accidents/AccidentPage.h"

#include "modules/accidents/AccidentsFixture.h"

using namespace Accidents;

namespace {

// The MID that ties an expense to an accident. The expense helper below always uses it.
constexpr int AccidentOrigin = 7;

class CostSumCheckTest : public Fixture<AccidentPage> {
protected:
    // cost is a QVariant so a case can store NULL, a cost never typed.
    qint64 addAccident(const QVariant& cost, bool closed = false)
    {
        return Builders::insertRow(conn(), QStringLiteral("ACCIDENT"),
                                   {{"DATE", "2024-03-01"},
                                    {"VEHICLEID", van},
                                    {"DRIVER", "Anna Driver"},
                                    {"COST", cost},
                                    {"CLOSED", closed ? 1 : 0}});
    }
    qint64 expense(qint64 accident, double total, const QString& vehicle = van, bool closed = false)
    {
        return addExpense(accident, AccidentOrigin, total, vehicle, closed);
    }
    QString sum() { return text(QStringLiteral("lblaccidentsum")); }
    // The red mark that flags a cost differing from the sum of the expenses.
    bool marked() { return shown(QStringLiteral("shpaccidentcost")); }
    // The "Update with SUM" button. The cases expect it enabled exactly when the mark shows.
    bool updateOn() { return enabled(QStringLiteral("btnaccidentupdatecost")); }
    int listed() { return page->costList()->dataset().rowCount(); }
    double storedCost(qint64 id) { return scalar("SELECT COST FROM ACCIDENT WHERE ID = ?", {id}).toDouble(); }
    void clickExpense(qint64 id) { UserInput::clickRow(page->costList()->grid(), id); }
};

// One case: the stored cost, the expenses of the accident, whether an expense of another vehicle
// is added, the TotalCostControl setting, and the expected sum label, row count and mark.
struct SumCase {
    const char* name;
    QVariant cost;
    std::vector<double> expenses;
    bool otherVehicleExpense;
    bool totalCostControl;
    const char* sum;
    int listed;
    bool mark;
};

class CostSums : public CostSumCheckTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(CostSums, SumListAndMarkOfTheClickedAccident)
{
    const SumCase& c = GetParam();
    // The "0.00" mask sets the precision at which cost and sum are compared.
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.00"));
    setConfig(ConfigKeys::TotalCostControl, c.totalCostControl);
    const qint64 id = addAccident(c.cost);
    for (double total : c.expenses)
        expense(id, total);
    if (c.otherVehicleExpense)
        expense(id, 30, otherCar);
    // An expense of another origin under the same SID is no accident cost either.
    addExpense(id, 6, 500);
    openPage();
    clickRow(id);
    EXPECT_EQ(sum(), QString::fromLatin1(c.sum));
    EXPECT_EQ(listed(), c.listed);
    EXPECT_EQ(marked(), c.mark);
    EXPECT_EQ(updateOn(), c.mark);
}

// Worked through: 50+70+30 = 150 against 120 marks the cost. NULL against 0 does not. Costs are
// compared to two decimals, so 120.004 counts as 120 while 120.006 does not. With TotalCostControl
// off, the sum still shows but the mark does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CostSums,
    ::testing::Values(SumCase{"CostEqualsTheSum", 120.0, {50, 70}, false, true, "120", 2, false},
                      SumCase{"AThirdExpense", 120.0, {50, 70, 30}, false, true, "150", 3, true},
                      // A cost never typed differs from any sum but 0: the sum is offered.
                      SumCase{"NoCost", QVariant(), {50, 70}, false, true, "120", 2, true},
                      SumCase{"NoCostNoExpenses", QVariant(), {}, false, true, "0", 0, false},
                      SumCase{"NoExpenses", 80.0, {}, false, true, "0", 0, true},
                      SumCase{"DecimalsOfTheSum", 120.3, {50.1, 70.2}, false, true, "120.3", 2, false},
                      SumCase{"BelowTheMasksHalf", 120.004, {120}, false, true, "120", 1, false},
                      SumCase{"AboveTheMasksHalf", 120.006, {120}, false, true, "120", 1, true},
                      SumCase{"AnotherVehiclesExpense", 120.0, {50, 70}, true, true, "120", 2, false},
                      SumCase{"TotalCostControlOff", 120.0, {50, 70, 30}, false, false, "150", 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CostSumCheckTest, TotalCostControlSwitchedOffHidesTheMarkAtTheNextClick)
{
    const qint64 first = addAccident(100.0);
    expense(first, 40);
    const qint64 second = addAccident(200.0);
    expense(second, 10);
    openPage();
    clickRow(first);
    ASSERT_TRUE(marked());
    // The setting is read again at each row click, with no reopening of the page: the second
    // accident (200 against 10) differs but shows no mark.
    setConfig(ConfigKeys::TotalCostControl, false);
    clickRow(second);
    EXPECT_EQ(sum(), "10");
    EXPECT_FALSE(marked());
    EXPECT_FALSE(updateOn());
}

TEST_F(CostSumCheckTest, UpdateStoresTheSumWithTheModifierAndHidesTheMark)
{
    const qint64 id = addAccident(120.0);
    for (double total : {50.0, 70.0, 30.0})
        expense(id, total);
    // Marks the row as made and last changed by someone else, so the Update's change of MODIFIEDBY
    // alone shows.
    conn().exec(QStringLiteral("UPDATE ACCIDENT SET CREATEDBY = 'clerk', MODIFIEDBY = 'clerk' WHERE ID = ?"), {id});
    openPage();
    clickRow(id);
    ASSERT_TRUE(updateOn());
    dialogs.expect(Kind::Question, "Cost seems to be incorrect! Would you like to update?", Dialogs::Answer::Yes);
    click("btnaccidentupdatecost");
    // Update stores the sum of 150. It makes the current user the modifier, sets MODIFIEDON, and
    // leaves CREATEDBY as "clerk". The page's own row takes the new COST too, not only the table.
    EXPECT_EQ(storedCost(id), 150.0);
    EXPECT_EQ(scalar("SELECT MODIFIEDBY || '|' || CREATEDBY FROM ACCIDENT WHERE ID = ?", {id}).toString(),
              Session::instance().currentUser() + QStringLiteral("|clerk"));
    EXPECT_FALSE(scalar("SELECT MODIFIEDON FROM ACCIDENT WHERE ID = ?", {id}).isNull());
    EXPECT_FALSE(marked());
    EXPECT_FALSE(updateOn());
    EXPECT_EQ(page->dataset().value(page->dataset().currentRow(), QStringLiteral("COST")).toDouble(), 150.0);
}

TEST_F(CostSumCheckTest, UpdateAnsweredNoWritesNothing)
{
    const qint64 id = addAccident(120.0);
    expense(id, 150);
    openPage();
    clickRow(id);
    // Answering No leaves the stored cost at 120, and the mark stays.
    dialogs.expect(Kind::Question, "Cost seems to be incorrect!", Dialogs::Answer::No);
    click("btnaccidentupdatecost");
    EXPECT_EQ(storedCost(id), 120.0);
    EXPECT_TRUE(marked());
}

TEST_F(CostSumCheckTest, UpdateWithAPendingEditAsksTheUnsavedDataQuestionFirst)
{
    const qint64 id = addAccident(120.0);
    expense(id, 150);
    openPage();
    clickRow(id);
    type("dbaccidentlocation", "Bridge");
    // A pending edit brings the unsaved-data question before the cost question. No stops
    // everything: the edit stays in the editor, unsaved, and Save remains enabled.
    dialogs.expect(Kind::Question, "Unsaved data!", Dialogs::Answer::No);
    click("btnaccidentupdatecost");
    EXPECT_EQ(storedCost(id), 120.0);
    EXPECT_TRUE(scalar("SELECT LOCATION FROM ACCIDENT WHERE ID = ?", {id}).isNull());
    EXPECT_EQ(page->editorText(QStringLiteral("LOCATION")), "Bridge");
    EXPECT_TRUE(enabled("btnSaveAccident"));

    // Yes drops the edit and stores the sum.
    dialogs.expect(Kind::Question, "Unsaved data!", Dialogs::Answer::Yes);
    dialogs.expect(Kind::Question, "Cost seems to be incorrect!", Dialogs::Answer::Yes);
    click("btnaccidentupdatecost");
    EXPECT_EQ(storedCost(id), 150.0);
    EXPECT_TRUE(scalar("SELECT LOCATION FROM ACCIDENT WHERE ID = ?", {id}).isNull());
    EXPECT_EQ(page->editorText(QStringLiteral("LOCATION")), "");
}

TEST_F(CostSumCheckTest, UpdateIsRefusedWithoutTheSaveRightAndOnAFrozenClosedAccident)
{
    const qint64 open = addAccident(120.0);
    expense(open, 150);
    const qint64 closed = addAccident(120.0, true);
    expense(closed, 150);
    openPage();
    clickRow(open);
    // Under these rights the Update button answers with the no-save-right warning and writes
    // nothing.
    Session::instance().setRights(QStringLiteral(",N,,D,"), QString(), false);
    dialogs.expect(Kind::Warning, "You have no right to save!");
    click("btnaccidentupdatecost");
    EXPECT_EQ(storedCost(open), 120.0);

    // With rights that let the first click get past the right check and the freeze on, the button
    // stays enabled on the closed accident, but clicking it is refused with the closed-records
    // warning.
    Session::instance().setRights(QStringLiteral(",N,,S,,D,"), QString(), false);
    Session::instance().setClosedFrozen(true);
    clickRow(closed);
    ASSERT_TRUE(updateOn());
    dialogs.expect(Kind::Warning, "Closed records can not be modified!");
    click("btnaccidentupdatecost");
    EXPECT_EQ(storedCost(closed), 120.0);
}

TEST_F(CostSumCheckTest, ListDeleteIsRefusedForAFrozenClosedAccidentOrAClosedExpense)
{
    const qint64 closedAccident = addAccident(0.0, true);
    const qint64 ofClosed = expense(closedAccident, 50);
    const qint64 openAccident = addAccident(0.0);
    const qint64 closedExpense = expense(openAccident, 60, van, true);
    Session::instance().setClosedFrozen(true);
    openPage();
    // Two ways to be locked under the freeze: an expense of a closed accident, and a closed
    // expense of an open accident. In both, Delete is enabled but refused, and the row remains
    // both in the table and in the list.
    for (const auto& [accident, line] : {std::pair{closedAccident, ofClosed}, std::pair{openAccident, closedExpense}}) {
        clickRow(accident);
        clickExpense(line);
        ASSERT_TRUE(enabled("btnCostDelete2"));
        dialogs.expect(Kind::Warning, "Closed records can not be modified!");
        click("btnCostDelete2");
        EXPECT_EQ(count("SELECT COUNT(*) FROM EXPENSE WHERE ID = ?", {line}), 1);
        EXPECT_EQ(listed(), 1);
    }
}

TEST_F(CostSumCheckTest, ListDeleteRemovesTheExpenseAndTheSumFollows)
{
    const qint64 id = addAccident(120.0);
    expense(id, 50);
    const qint64 seventy = expense(id, 70);
    Session::instance().setClosedFrozen(true);
    openPage();
    clickRow(id);
    // Delete waits for an expense to be picked in the list, even though the accident is clicked.
    ASSERT_FALSE(enabled("btnCostDelete2")); // until an expense is clicked
    clickExpense(seventy);
    dialogs.expect(Kind::Question, "Are you sure to delete?", Dialogs::Answer::Yes);
    click("btnCostDelete2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM EXPENSE WHERE ID = ?", {seventy}), 0);
    EXPECT_EQ(listed(), 1);
    // After the 70 is deleted the sum falls to 50, which now differs from the cost of 120, so the
    // mark appears.
    EXPECT_EQ(sum(), "50");
    EXPECT_TRUE(marked());
}

TEST_F(CostSumCheckTest, ListRefreshShowsAnExpenseAddedMeanwhile)
{
    const qint64 id = addAccident(50.0);
    const qint64 first = expense(id, 50);
    openPage();
    clickRow(id);
    EXPECT_FALSE(marked());
    // This expense is added behind the open page, so the list does not show it yet. Refresh
    // reloads the list: the sum becomes 50+25 = 75 against a cost of 50, and the mark appears.
    expense(id, 25);
    clickExpense(first);
    click("btnCostRefresh2");
    EXPECT_EQ(listed(), 2);
    EXPECT_EQ(sum(), "75");
    EXPECT_TRUE(marked());
}

} // namespace
