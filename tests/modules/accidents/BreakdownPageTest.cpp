// The Breakdown page offscreen: name, driver and odometer required in this order, the grid
// menu's expense named as the breakdown, and the closed-record lock.
#include "modules/accidents/BreakdownPage.h"

#include "modules/accidents/AccidentsFixture.h"

using namespace Accidents;

namespace {

class BreakdownPageTest : public Fixture<BreakdownPage> {
protected:
    // An id of 0 leaves the ID to the database. A positive id pins it, so that SID and NOTE can be
    // checked later.
    qint64 addBreakdown(const QString& name, bool closed = false, qint64 id = 0)
    {
        std::vector<std::pair<QString, QVariant>> values{{"NAME", name},
                                                         {"VEHICLEID", van},
                                                         {"DRIVER", "Anna Driver"},
                                                         {"ODOMETER", 5000},
                                                         {"CLOSED", closed ? 1 : 0}};
        if (id > 0)
            values.emplace_back("ID", id);
        return Builders::insertRow(conn(), QStringLiteral("BREAKDOWN"), values);
    }
    int breakdowns() { return count("SELECT COUNT(*) FROM BREAKDOWN"); }
    QAction* createExpense() { return menu(QStringLiteral("breakdownexpense")); }
};

// Unlike an accident's DATE, STARTDATE is left empty by New. Save hands 14000 over as an odometer
// reading with the source "Breakdown".
TEST_F(BreakdownPageTest, NewLeavesTheStartDateEmptyAndSaveHandsTheOdometerOver)
{
    openPage();
    click("btnNewBreakdown");
    EXPECT_EQ(page->editorText(QStringLiteral("STARTDATE")), "");
    type("dbbreakdownname", "Gearbox");
    pick("dbbreakdowndriver", "Anna Driver");
    type("dbbreakdownodometer", "14000");
    click("btnSaveBreakdown");
    EXPECT_EQ(count("SELECT COUNT(*) FROM BREAKDOWN WHERE NAME = 'Gearbox' AND VEHICLEID = ?", {van}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE SOURCE = 'Breakdown' AND ODOMETER = 14000"), 1);
}

TEST_F(BreakdownPageTest, TheMenuStartsAnExpenseNamedAsTheBreakdown)
{
    // ID 7 makes SID 7 and the note "Breakdown 7". A breakdown's expense carries MID 6, against an
    // accident's 7, and takes its NAME from the breakdown, here "Gearbox".
    addBreakdown(QStringLiteral("Gearbox"), false, 7);
    ExpenseOpener opener(dm);
    Session::instance().setModuleOpener(&opener);
    openPage();
    clickRow(7);
    ASSERT_TRUE(createExpense()->isEnabled());
    createExpense()->trigger();
    ASSERT_EQ(opener.opened, 1);
    const RecordPage& expense = *opener.expense;
    const Dataset& ds = expense.dataset();
    const int row = ds.currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(ds.value(row, QStringLiteral("MID")).toInt(), 6);
    EXPECT_EQ(ds.value(row, QStringLiteral("SID")).toInt(), 7);
    EXPECT_EQ(expense.editorText(QStringLiteral("NAME")), "Gearbox");
    EXPECT_EQ(expense.editorText(QStringLiteral("NOTE")), "Breakdown 7");
    EXPECT_EQ(expense.editorText(QStringLiteral("DATE")), "2024-06-15");
}

TEST_F(BreakdownPageTest, AClosedBreakdownTakesNoExpense)
{
    const qint64 id = addBreakdown(QStringLiteral("Clutch"), true);
    openPage();
    clickRow(id);
    EXPECT_FALSE(createExpense()->isEnabled());
}

TEST_F(BreakdownPageTest, TheCostIsCheckedAgainstTheBreakdownsExpensesOnly)
{
    const qint64 id = addBreakdown(QStringLiteral("Gearbox"));
    // COST is set by SQL, since the builder writes no cost.
    conn().exec(QStringLiteral("UPDATE BREAKDOWN SET COST = 90 WHERE ID = ?"), {id});
    addExpense(id, 6, 90);
    addExpense(id, 7, 40); // an accident's expense under the same number
    openPage();
    clickRow(id);
    // Only the MID 6 expense counts toward the sum. Had the MID 7 one counted, the sum would be
    // 130 against a cost of 90, and the list would hold two rows with the mark shown.
    EXPECT_EQ(text(QStringLiteral("lblbreakdownsum")), "90");
    EXPECT_EQ(page->costList()->dataset().rowCount(), 1);
    EXPECT_FALSE(shown(QStringLiteral("shpbreakdowncost")));
}

} // namespace
