// The Movement page offscreen: empty site pickers stored as NULL beside the typed places, the
// closed lock with ClosedFrozen, the exact item filter, and a site added by the "+" beside a
// site picker.
#include "modules/sites/MovementPage.h"

#include "shell/Session.h"

#include "support/PageTest.h"

#include <QLineEdit>
#include <QSqlQuery>

namespace {

class MovementPageTest : public PageTest<MovementPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // North is the active site the picker tests choose from.
        Builders::insertRow(conn(), "SITE", {{"NAME", "North"}, {"ACTIVE", 1}});
    }
    qint64 addMovement(const QString& name, const QString& item, bool closed = false)
    {
        // Returns the new row's ID, which clickRow uses to select it.
        return Builders::insertRow(conn(), "MOVEMENT", {{"NAME", name}, {"ITEM", item}, {"CLOSED", closed ? 1 : 0}});
    }
    // Reads the NAME column of the rows the page's dataset shows, in their order, so filtering can
    // be compared as a list.
    QStringList listedItems()
    {
        QStringList items;
        for (int r = 0; r < page->dataset().rowCount(); ++r)
            items << page->dataset().value(r, QStringLiteral("NAME")).toString();
        return items;
    }
};

TEST_F(MovementPageTest, EmptySitePickersStoreNullAndTheTypedPlacesStay)
{
    openPage();
    click("btnNewTrns");
    type("dbtrnsname", "Oil drum");
    type("dbtrnsfrom", "Yard");
    type("dbtrnsto", "Workshop");
    click("btnSaveTrns");
    // The site columns are checked with IS NULL, so an empty string stored for an empty picker
    // would fail; the typed FROM and TO keep their text.
    QSqlQuery q = conn().exec(QStringLiteral(
        "SELECT \"FROM\", \"TO\", SITEFROM IS NULL, SITETO IS NULL, TYPE IS NULL, CREATEDBY FROM MOVEMENT"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Yard");
    EXPECT_EQ(q.value(1).toString(), "Workshop");
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toString(), "admin");

    // A picked and then cleared site is NULL too.
    clickRow(scalar("SELECT ID FROM MOVEMENT").toLongLong());
    pick("dbtrnssitefrom", "North");
    click("btnSaveTrns");
    EXPECT_EQ(scalar("SELECT SITEFROM FROM MOVEMENT").toString(), "North");
    clickRow(scalar("SELECT ID FROM MOVEMENT").toLongLong());
    // Clearing a site that was picked stores NULL again, not an empty string.
    clearPick("dbtrnssitefrom");
    click("btnSaveTrns");
    EXPECT_TRUE(scalar("SELECT SITEFROM FROM MOVEMENT").isNull());
}

TEST_F(MovementPageTest, AClosedRowUnderClosedFrozenIsNotChanged)
{
    const qint64 closed = addMovement(QStringLiteral("Booked kit"), QStringLiteral("KIT1"), true);
    // With ClosedFrozen on, saving a row whose CLOSED is 1 is refused and nothing is written.
    Session::instance().setClosedFrozen(true);
    openPage();
    clickRow(closed);
    type("dbtrnsname", "Changed");
    dialogs.expect(Kind::Warning, "Closed records can not be modified!");
    click("btnSaveTrns");
    EXPECT_EQ(scalar("SELECT NAME FROM MOVEMENT WHERE ID = ?", {closed}).toString(), "Booked kit");
}

TEST_F(MovementPageTest, TheItemFilterMatchesExactlyAndTheResetLiftsIt)
{
    // PRT_10 begins with PRT_1, so a prefix or LIKE match would list B as well; D has an empty
    // item.
    addMovement(QStringLiteral("A"), QStringLiteral("PRT_1"));
    addMovement(QStringLiteral("B"), QStringLiteral("PRT_10"));
    addMovement(QStringLiteral("C"), QStringLiteral("PRT_1"));
    addMovement(QStringLiteral("D"), QString());
    openPage();
    widget<QLineEdit>(QStringLiteral("edmovementfilter"))->setText(QStringLiteral("PRT_1"));
    click("btnMovementFilter");
    EXPECT_EQ(listedItems(), QStringList({"A", "C"}));
    click("btnMovementFilterReset");
    EXPECT_EQ(listedItems().size(), 4);
}

TEST_F(MovementPageTest, ThePlusBesideASitePickerAddsAnActiveSite)
{
    openPage();
    click("btnNewTrns");
    type("dbtrnsname", "Pallet");
    // The input dialog is answered with "West" when it opens during the click below.
    dialogs.expectInput("Please give a new value!", QStringLiteral("West"));
    dialogs.expect(Kind::Information, "New entry has been successfully added!");
    click("btnadd80");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SITE WHERE NAME = 'West' AND ACTIVE = 1"), 1);
    // Saving stores the new site in SITETO, so the new value is also picked into the To site
    // picker.
    click("btnSaveTrns");
    EXPECT_EQ(scalar("SELECT SITETO FROM MOVEMENT").toString(), "West");
}

} // namespace
