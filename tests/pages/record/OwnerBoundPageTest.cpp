// A page whose rows belong to the current row of another dataset (a trip's stops): it shows
// the owner's rows only, New and writes outside Save refuse while the owner row is not
// stored, a new row takes the owner's key, and a change of the owner drops the edit.
#include "support/PageTest.h"

namespace {

RecordPageDecl tripStopDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblTripStop");
    d.table = QStringLiteral("TRIPSTOP");
    d.buttons = ButtonNames::standard(QStringLiteral("TripStop"), 0, 0, 0);
    d.grid = QStringLiteral("DBGrid63");
    d.gridColumns = {{"ID", ""}, {"LOCATION", ""}, {"SID", ""}};
    d.fields = {Field::text("LOCATION", "dbtripstoplocation", ""), Field::number("ODOMETERFROM", "dbtripstopodometer", "")};
    d.required = {"LOCATION"};
    d.owner = OwnerDecl{QStringLiteral("tblTrip"), QStringLiteral("ID"), QStringLiteral("SID")};
    return d;
}

class OwnerBoundPage : public PageTest<RecordPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
        firstTrip = Builders::insertRow(conn(), "TRIP", {{"NAME", "North"}, {"VEHICLEID", "CAR1"}});
        secondTrip = Builders::insertRow(conn(), "TRIP", {{"NAME", "South"}, {"VEHICLEID", "CAR1"}});
        for (const auto& [trip, location] : {std::pair{firstTrip, "Oslo"}, {firstTrip, "Bergen"}, {secondTrip, "Rome"}})
            Builders::insertRow(conn(), "TRIPSTOP",
                                {{"VEHICLEID", "CAR1"}, {"LOCATION", location}, {"MID", 21}, {"SID", trip}});
        trips().open();
        showPage(std::make_unique<RecordPage>(dm, tripStopDecl()));
    }

    Dataset& trips() { return dm.dataset(QStringLiteral("tblTrip")); }
    QStringList shownLocations()
    {
        QStringList locations;
        for (int r = 0; r < page->dataset().rowCount(); ++r)
            locations << page->dataset().value(r, QStringLiteral("LOCATION")).toString();
        locations.sort();
        return locations;
    }
    int stops() { return count("SELECT COUNT(*) FROM TRIPSTOP"); }

    qint64 firstTrip = 0;
    qint64 secondTrip = 0;
};

TEST_F(OwnerBoundPage, RowsFollowTheOwnersCurrentRow)
{
    ASSERT_TRUE(trips().locateId(firstTrip));
    EXPECT_EQ(page->ownerKey(), QString::number(firstTrip));
    EXPECT_EQ(shownLocations(), QStringList({"Bergen", "Oslo"}));
    ASSERT_TRUE(trips().locateId(secondTrip));
    EXPECT_EQ(shownLocations(), QStringList({"Rome"}));
}

TEST_F(OwnerBoundPage, NewTakesTheOwnersKeyAndAnOwnerChangeDropsTheEdit)
{
    ASSERT_TRUE(trips().locateId(secondTrip));
    click("btnNewTripStop");
    ASSERT_TRUE(page->newRecordInProgress());
    type("dbtripstoplocation", "Naples");
    click("btnSaveTripStop");
    EXPECT_EQ(scalar("SELECT SID FROM TRIPSTOP WHERE LOCATION = 'Naples'").toLongLong(), secondTrip);
    EXPECT_EQ(shownLocations(), QStringList({"Naples", "Rome"}));

    click("btnNewTripStop");
    type("dbtripstoplocation", "Never stored");
    ASSERT_TRUE(trips().locateId(firstTrip));
    EXPECT_FALSE(page->newRecordInProgress());
    EXPECT_FALSE(page->dataset().hasChanges());
    EXPECT_EQ(shownLocations(), QStringList({"Bergen", "Oslo"}));
    EXPECT_EQ(stops(), 4);
}

TEST_F(OwnerBoundPage, NothingIsAddedWhileTheOwnerRowIsNotStored)
{
    const int added = trips().appendRow();
    trips().setValue(added, QStringLiteral("NAME"), QStringLiteral("Not saved yet"));
    EXPECT_TRUE(page->ownerKey().isEmpty());
    EXPECT_EQ(page->dataset().rowCount(), 0);

    click("btnNewTripStop");
    EXPECT_FALSE(page->newRecordInProgress());

    OutsideWrite write;
    write.right = Rights::Operation::Create;
    bool ran = false;
    write.write = [&](Connection&) { ran = true; };
    EXPECT_FALSE(page->writeOutsideSave(write));
    EXPECT_FALSE(ran);
    EXPECT_EQ(stops(), 3);
}

} // namespace
