// Every record page follows what the program commits: rows of its vehicle written by another
// page show once control is back in the loop, an edit under way keeps its rows, and a commit
// that touched none of the page's rows (another table, another vehicle's rows, the page's own
// write read already) costs the page no statement.
#include "pages/record/RecordPageFixture.h"
#include "support/CommitNotices.h"
#include "support/StatementCounter.h"

namespace {

class CommitFollowerTest : public RecordPageFixture {
protected:
    QStringList locations()
    {
        QStringList shown;
        const Dataset& ds = page->dataset();
        for (int row = 0; row < ds.rowCount(); ++row)
            shown << ds.value(row, QStringLiteral("LOCATION")).toString();
        shown.sort();
        return shown;
    }
};

TEST_F(CommitFollowerTest, RowsOfItsVehicleWrittenElsewhereShow)
{
    addAccident({{"LOCATION", "Depot"}});
    makePage();
    const int extras = page->extras;
    addAccident({{"LOCATION", "Bridge"}});
    EXPECT_EQ(locations(), QStringList({"Depot"})); // heard once control is back in the loop
    CommitNotices::deliver();
    EXPECT_EQ(locations(), QStringList({"Bridge", "Depot"}));
    // As after a Refresh of its own: the page's figures follow.
    EXPECT_GT(page->extras, extras);

    // An edit under way keeps its rows; they come with the next Cancel.
    click("btnNewAccident");
    type("dbaccidentlocation", "Half typed");
    addAccident({{"LOCATION", "Quay"}});
    CommitNotices::deliver();
    EXPECT_TRUE(page->newRecordInProgress());
    EXPECT_EQ(page->editorText(QStringLiteral("LOCATION")), "Half typed");
    click("btnCancelAccident");
    EXPECT_EQ(locations(), QStringList({"Bridge", "Depot", "Quay"}));
}

TEST_F(CommitFollowerTest, ACommitThatTouchedNoneOfItsRowsCostsNothing)
{
    insert("VEHICLE", {{"IDNAME", "CAR2"}, {"ACTIVE", 1}});
    addAccident({{"LOCATION", "Depot"}});
    makePage();
    const int extras = page->extras;
    StatementCounter statements(conn().handle());
    // Another table, and the page's table for another vehicle.
    insert("NOTE", {{"VEHICLEID", "CAR1"}, {"NAME", "Tyres"}, {"DATE", "2024-03-02"}});
    addAccident({{"VEHICLEID", "CAR2"}, {"LOCATION", "Elsewhere"}});
    statements.reset();
    CommitNotices::deliver();
    EXPECT_EQ(statements.count(), 0) << statements.listing().toStdString();
    EXPECT_EQ(page->extras, extras);
    EXPECT_EQ(locations(), QStringList({"Depot"}));
}

TEST_F(CommitFollowerTest, ItsOwnSaveIsNotReadAgain)
{
    makePage();
    click("btnNewAccident");
    pick("dbaccidentdriver", "Anna Driver");
    type("dbaccidentlocation", "Yard");
    click("btnSaveAccident");
    ASSERT_EQ(locations(), QStringList({"Yard"}));
    const int extras = page->extras;
    StatementCounter statements(conn().handle());
    CommitNotices::deliver();
    // At most the look at the database's state, no read of the rows.
    for (const QString& text : statements.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("ACCIDENT"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_EQ(page->extras, extras);
}

} // namespace
