// The Partner page offscreen: the role flags deciding what other pages' pickers offer, the
// extra costs stored as numbers with their "%" flags, an empty other type stored as NULL,
// deletes of used and unused partners (no closed-record lock: the table has no CLOSED), and
// Refresh with an unsaved change.
#include "modules/partners/PartnerPage.h"

#include "pages/record/ListLoader.h"
#include "pages/record/PickCombo.h"
#include "shell/ErrorLog.h"

#include "support/PageTest.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Returns the error log's size in bytes; QFileInfo gives 0 when the file does not exist yet. Tests
// compare it before and after a delete to show that the delete added nothing to the log.
qint64 errorLogSize()
{
    return QFileInfo(ErrorLog::fileName()).size();
}

// Each test starts with vehicle CAR1 and the active list value "Bank", which the other-type picker
// offers in the tests below.
class PartnerPageTest : public PageTest<PartnerPage> {
protected:
    void SetUp() override
    {
        // The base setup runs first because it provides the conn() that the builders write to.
        PageTest::SetUp();
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
        Builders::insertRow(conn(), "LIST", {{"TYPE", 10}, {"VALUE", "Bank"}, {"ACTIVE", 1}});
    }
    // Inserts a partner with only NAME and ACTIVE set and returns its row id, which clickRow and
    // the SQL checks take.
    qint64 addPartner(const QString& name, bool active = true)
    {
        return Builders::insertRow(conn(), "PARTNER", {{"NAME", name}, {"ACTIVE", active ? 1 : 0}});
    }
    // Counts the rows in the database itself, so a delete is judged by what it removed from the
    // table, not by what the grid shows.
    int partners() { return count(QStringLiteral("SELECT COUNT(*) FROM PARTNER")); }
    // Clicks the named check box the way a user would, so the click toggles it.
    void check(const char* name) { widget<QCheckBox>(QLatin1String(name))->click(); }
};

TEST_F(PartnerPageTest, ANewCustomerIsOfferedAsCustomerOnlyWithItsExtraCostsAsNumbers)
{
    // With a comma as the separator, "10,5" must be stored as the number 10.5. The typeof column
    // below shows that SQLite holds it as a real, not as the typed text.
    setDecimalSeparator(QLatin1Char(','));
    openPage();
    click("btnNewContact");
    type("dbcontactname", "O'Neil & Sons");
    EXPECT_TRUE(widget<QCheckBox>("dbcontactother1")->isChecked()); // a new partner starts active
    check("dbcontactcustomer");
    // Tab index 2 holds the cost editors that are typed into next.
    page->showTab(2);
    type("dbcontactlaborcost", "10,5");
    check("dbcontactpercent3");
    type("dbcontactfreightcost", "25");
    click("btnSaveContact");
    // A single query reads every column under test. Each IS NULL expression comes back as 1 or 0,
    // so untouched fields (part cost, other type, site) are checked as stored NULLs rather than
    // empty strings.
    QSqlQuery q = conn().exec(QStringLiteral("SELECT LABORCOST, typeof(LABORCOST), PERCENT3, FREIGHTCOST, PERCENT6, "
                                             "PARTCOST IS NULL, OTHERTYPE IS NULL, SITE IS NULL, ACTIVE, CREATEDBY "
                                             "FROM PARTNER"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 10.5);
    EXPECT_EQ(q.value(1).toString(), "real");
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 25);
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 1); // the empty other type
    EXPECT_EQ(q.value(7).toInt(), 1);
    EXPECT_EQ(q.value(8).toInt(), 1);
    // CREATEDBY takes the session's user name, which is "admin" in the test session.
    EXPECT_EQ(q.value(9).toString(), "admin");

    // ListLoader reads the picker values from the database. These checks therefore see what other
    // pages would offer after the save.
    const ListLoader lists(conn());
    // Only the customer box was ticked, so the partner is offered for the customer role and not
    // for the trip or petrol-station roles.
    EXPECT_EQ(lists.roleValues(RoleSource::partners({"CUSTOMER"})), QStringList({"O'Neil & Sons"}));
    EXPECT_TRUE(lists.roleValues(RoleSource::partners({"TRIP"})).isEmpty());
    EXPECT_TRUE(lists.roleValues(RoleSource::partners({"PETROLSTATION"})).isEmpty());
    // Every active partner, whatever its roles (a person's partner).
    EXPECT_EQ(lists.roleValues(RoleSource::partners()), QStringList({"O'Neil & Sons"}));
}

TEST_F(PartnerPageTest, AnOtherTypePickedAndClearedIsNull)
{
    // OTHERTYPE is written directly so that the page opens with a stored value to clear.
    const qint64 stored = Builders::insertRow(conn(), "PARTNER", {{"NAME", "Lender"}, {"ACTIVE", 1}, {"OTHERTYPE", "Bank"}});
    openPage();
    clickRow(stored);
    EXPECT_EQ(page->editorText("OTHERTYPE"), "Bank");
    // After the pick is cleared, saving must write NULL rather than an empty string; isNull on the
    // scalar checks exactly that.
    clearPick("dbcontactothertype");
    click("btnSaveContact");
    EXPECT_TRUE(scalar("SELECT OTHERTYPE FROM PARTNER WHERE ID = ?", {stored}).isNull());
}

TEST_F(PartnerPageTest, APartnerUsedByAFillUpIsNotDeletedAndTheUserIsToldWhy)
{
    const qint64 station = addPartner(QStringLiteral("Station"));
    Builders::addFill(conn(), {.vehicle = QStringLiteral("CAR1"), .odometer = 1000});
    // FUEL names its dealer by partner NAME, not by id, so the fill-up is linked by writing
    // 'Station' into DEALER.
    conn().exec(QStringLiteral("UPDATE FUEL SET DEALER = 'Station'"));
    openPage();
    clickRow(station);
    const qint64 logBefore = errorLogSize();
    // The expectations are queued in the order the dialogs appear. The confirmation is answered
    // Yes, so the refusal comes from the usage check, and the warning must name fill-ups as the
    // user.
    dialogs.expect(Kind::Question, "Delete \"", Answer::Yes);
    dialogs.expect(Kind::Warning, "This record cannot be deleted: it is still used by fill-ups.");
    click("btnDeleteContact");
    // The row is still there, it is still the current row, and the log is unchanged: the refusal
    // is reported to the user only.
    EXPECT_EQ(partners(), 1);
    EXPECT_EQ(currentId(), station);
    EXPECT_EQ(errorLogSize(), logBefore);
}

TEST_F(PartnerPageTest, WithClosedRecordsFrozenUnusedPartnersAreDeletedActiveOrNot)
{
    const qint64 active = addPartner(QStringLiteral("Active one"));
    const qint64 inactive = addPartner(QStringLiteral("Inactive one"), false);
    // This setting is turned on to show that it does not hold back deletes on this page.
    Session::instance().setClosedFrozen(true);
    openPage();
    const qint64 logBefore = errorLogSize();
    // The inactive partner is deleted first, then the active one, showing that ACTIVE does not
    // block a delete. Each pass queues its own confirmation before the click.
    for (const qint64 id : {inactive, active}) {
        clickRow(id);
        dialogs.expect(Kind::Question, "Delete \"", Answer::Yes);
        click("btnDeleteContact");
    }
    EXPECT_EQ(partners(), 0);
    EXPECT_EQ(errorLogSize(), logBefore);
}

TEST_F(PartnerPageTest, RefreshWithAnUnsavedChangeAsksAndNoKeepsIt)
{
    const qint64 stored = addPartner(QStringLiteral("Garage Ltd"));
    openPage();
    clickRow(stored);
    // This edit leaves the page with an unsaved change, so Refresh has to ask before it rereads.
    type("dbcontactcompany", "Garage Limited");

    // Answering No keeps the typed company in the editor and keeps Save enabled; the save that
    // follows then writes it.
    dialogs.expect(Kind::Question, "Unsaved data!", Answer::No);
    click("btnRefreshContact");
    EXPECT_EQ(page->editorText("COMPANY"), "Garage Limited");
    EXPECT_TRUE(enabled("btnSaveContact"));
    click("btnSaveContact");
    EXPECT_EQ(scalar("SELECT COMPANY FROM PARTNER WHERE ID = ?", {stored}).toString(), "Garage Limited");

    // Yes drops it.
    clickRow(stored);
    // This second edit is the one to be thrown away, by answering Yes.
    type("dbcontactcompany", "Dropped");
    dialogs.expect(Kind::Question, "Unsaved data!", Answer::Yes);
    click("btnRefreshContact");
    // The row is read again, so the editor shows the value saved in the first half and no edit is
    // left pending.
    EXPECT_EQ(page->editorText("COMPANY"), "Garage Limited");
    EXPECT_FALSE(page->hasUnsavedEdits());
}

TEST_F(PartnerPageTest, RefreshReadsThePartnersButNotTheLists)
{
    const qint64 stored = addPartner(QStringLiteral("Garage Ltd"));
    openPage();
    clickRow(stored);
    // Snapshot of the picker items taken right after the page opens, for comparison once the
    // database has changed.
    const QStringList before = widget<PickCombo>("dbcontactothertype")->items();
    EXPECT_TRUE(before.contains("Bank"));
    EXPECT_FALSE(before.contains("Leasing"));
    // A new list value and a second partner are written behind the page's back.
    Builders::insertRow(conn(), "LIST", {{"TYPE", 10}, {"VALUE", "Leasing"}, {"ACTIVE", 1}});
    addPartner(QStringLiteral("Written elsewhere"));
    // Refresh picks up the second partner (two rows now) but leaves the picker items exactly as
    // they were.
    click("btnRefreshContact");
    EXPECT_EQ(page->rowCount(), 2);
    EXPECT_EQ(widget<PickCombo>("dbcontactothertype")->items(), before);
    // The lists are read when the page opens.
    open(*page);
    const QStringList after = widget<PickCombo>("dbcontactothertype")->items();
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.contains("Leasing"));
}

} // namespace
