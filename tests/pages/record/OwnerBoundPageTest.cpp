// A page whose rows belong to the current row of another dataset (a trip's stops): it reads
// the owner's rows only, New and writes outside Save refuse while the owner row is not
// stored, a new row takes the owner's key and the columns it copies from the owner (never the
// Main page's vehicle), and a move of the owner while a stop is unsaved asks first.
#include "support/CommitNotices.h"
#include "support/StatementCounter.h"
#include "support/PageTest.h"
#include "support/ScriptedDialogs.h"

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
    d.owner.copies = {{QStringLiteral("VEHICLEID"), QStringLiteral("VEHICLEID")}};
    d.fixedValues = {{QStringLiteral("MID"), 9}};
    return d;
}

class OwnerBoundPage : public PageTest<RecordPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR2")});
        firstTrip = Builders::insertRow(conn(), "TRIP", {{"NAME", "North"}, {"VEHICLEID", "CAR1"}});
        secondTrip = Builders::insertRow(conn(), "TRIP", {{"NAME", "South"}, {"VEHICLEID", "CAR2"}});
        for (const auto& [trip, location, vehicle] :
             {std::tuple{firstTrip, "Oslo", "CAR1"}, {firstTrip, "Bergen", "CAR1"}, {secondTrip, "Rome", "CAR2"}})
            Builders::insertRow(conn(), "TRIPSTOP",
                                {{"VEHICLEID", vehicle}, {"LOCATION", location}, {"MID", 9}, {"SID", trip}});
        // A row of another kind that carries the same SID is none of the trip's stops.
        Builders::insertRow(conn(), "TRIPSTOP", {{"VEHICLEID", "CAR1"}, {"LOCATION", "Elsewhere"}, {"MID", 7}, {"SID", firstTrip}});
        trips().open();
        showPage(std::make_unique<RecordPage>(dm, tripStopDecl()));
        Session::instance().setStartupDone(true);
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

TEST_F(OwnerBoundPage, OnlyTheOwnersRowsAreRead)
{
    ASSERT_TRUE(trips().locateId(firstTrip));
    EXPECT_EQ(page->ownerKey(), QString::number(firstTrip));
    EXPECT_EQ(shownLocations(), QStringList({"Bergen", "Oslo"}));
    // Read by the bound condition, not read whole and filtered here.
    EXPECT_FALSE(page->dataset().isFiltered());
    EXPECT_TRUE(page->dataset().params().contains(QString::number(firstTrip)));
    ASSERT_TRUE(trips().locateId(secondTrip));
    EXPECT_EQ(shownLocations(), QStringList({"Rome"}));
    EXPECT_FALSE(page->dataset().isFiltered());
}

TEST_F(OwnerBoundPage, AStopOfAnotherVehiclesTripKeepsThatVehicle)
{
    // The Main page shows CAR1; the stop belongs to CAR2's trip.
    ASSERT_TRUE(trips().locateId(secondTrip));
    click("btnNewTripStop");
    ASSERT_TRUE(page->newRecordInProgress());
    EXPECT_EQ(page->dataset().field(QStringLiteral("VEHICLEID")).toString(), "CAR2");
    type("dbtripstoplocation", "Naples");
    click("btnSaveTripStop");
    EXPECT_EQ(scalar("SELECT SID || '/' || VEHICLEID || '/' || MID FROM TRIPSTOP WHERE LOCATION = 'Naples'").toString(),
              QString::number(secondTrip) + "/CAR2/9");
    EXPECT_EQ(shownLocations(), QStringList({"Naples", "Rome"}));

    // Save puts the owner's stored vehicle in again: a changed value in the row does not stay.
    page->dataset().locateId(scalar("SELECT ID FROM TRIPSTOP WHERE LOCATION = 'Naples'").toLongLong());
    page->rowClick();
    page->dataset().setField(QStringLiteral("VEHICLEID"), QStringLiteral("CAR1"));
    type("dbtripstoplocation", "Napoli");
    click("btnSaveTripStop");
    EXPECT_EQ(scalar("SELECT VEHICLEID FROM TRIPSTOP WHERE LOCATION = 'Napoli'").toString(), "CAR2");
}

TEST_F(OwnerBoundPage, AnOwnerMoveWithAnUnsavedStopAsksAndNoKeepsBoth)
{
    ASSERT_TRUE(trips().locateId(secondTrip));
    click("btnNewTripStop");
    type("dbtripstoplocation", "Not stored yet");

    dialogs.expect(Kind::Question, "You are about to leave a record WITHOUT SAVING!", Answer::No);
    EXPECT_FALSE(trips().locateId(firstTrip));
    EXPECT_EQ(trips().id(trips().currentRow()), secondTrip);
    EXPECT_EQ(page->ownerKey(), QString::number(secondTrip));
    EXPECT_TRUE(page->newRecordInProgress());
    EXPECT_EQ(page->editorText("LOCATION"), "Not stored yet");
    click("btnSaveTripStop");
    EXPECT_EQ(scalar("SELECT SID FROM TRIPSTOP WHERE LOCATION = 'Not stored yet'").toLongLong(), secondTrip);

    // Yes drops the edit and the owner moves.
    click("btnNewTripStop");
    type("dbtripstoplocation", "Dropped");
    dialogs.expect(Kind::Question, "You are about to leave a record WITHOUT SAVING!", Answer::Yes);
    ASSERT_TRUE(trips().locateId(firstTrip));
    EXPECT_EQ(trips().id(trips().currentRow()), firstTrip);
    EXPECT_FALSE(page->newRecordInProgress());
    EXPECT_FALSE(page->dataset().hasChanges());
    EXPECT_EQ(shownLocations(), QStringList({"Bergen", "Oslo"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRIPSTOP WHERE LOCATION = 'Dropped'"), 0);

    // Without unsaved stops the owner moves without a question.
    ASSERT_TRUE(trips().locateId(secondTrip));
    EXPECT_EQ(shownLocations(), QStringList({"Not stored yet", "Rome"}));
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
    EXPECT_EQ(stops(), 4);
}

TEST_F(OwnerBoundPage, ARowAddedOutsideSaveTakesTheOwnersValues)
{
    ASSERT_TRUE(trips().locateId(secondTrip));
    OutsideWrite write;
    write.right = Rights::Operation::Create;
    write.write = [&](Connection&) {
        Dataset& ds = page->dataset();
        ds.setValue(ds.appendRow(), QStringLiteral("LOCATION"), QStringLiteral("Added"));
    };
    ASSERT_TRUE(page->writeOutsideSave(write));
    EXPECT_EQ(scalar("SELECT SID || '/' || VEHICLEID || '/' || MID || '/' || CREATEDBY FROM TRIPSTOP "
                     "WHERE LOCATION = 'Added'")
                  .toString(),
              QString::number(secondTrip) + "/CAR2/9/admin");
}

// Stops whose kind (MID) is chosen on the page; like every page, they follow commits of other
// writers.
class ChosenKindStops : public RecordPage {
public:
    explicit ChosenKindStops(DataModule& dm) : RecordPage(dm, tripStopDecl()) {}
    using RecordPage::setFixedValues;
};

TEST_F(OwnerBoundPage, OtherFixedValuesReadTheirRowsAndGoIntoNewOnes)
{
    auto& stops = showPage(std::make_unique<ChosenKindStops>(dm));
    ASSERT_TRUE(trips().locateId(firstTrip));
    EXPECT_EQ(shownLocations(), QStringList({"Bergen", "Oslo"}));

    stops.setFixedValues({{QStringLiteral("MID"), 7}});
    EXPECT_EQ(shownLocations(), QStringList({"Elsewhere"}));
    EXPECT_TRUE(page->dataset().params().contains(7));
    click("btnNewTripStop");
    type("dbtripstoplocation", "Tromso");
    click("btnSaveTripStop");
    EXPECT_EQ(scalar("SELECT MID || '/' || SID FROM TRIPSTOP WHERE LOCATION = 'Tromso'").toString(),
              "7/" + QString::number(firstTrip));
    EXPECT_EQ(shownLocations(), QStringList({"Elsewhere", "Tromso"}));

    // The same values again change nothing, an edit under way included.
    click("btnNewTripStop");
    stops.setFixedValues({{QStringLiteral("MID"), 7}});
    EXPECT_TRUE(page->newRecordInProgress());
    // Others drop it with the old rows.
    stops.setFixedValues({{QStringLiteral("MID"), 9}});
    EXPECT_FALSE(page->newRecordInProgress());
    EXPECT_FALSE(page->dataset().hasChanges());
    EXPECT_EQ(shownLocations(), QStringList({"Bergen", "Oslo"}));
}

TEST_F(OwnerBoundPage, ItsRowsWrittenByOthersShowOthersCostNothing)
{
    showPage(std::make_unique<ChosenKindStops>(dm));
    ASSERT_TRUE(trips().locateId(firstTrip));
    const auto written = [this](const char* location) {
        Builders::insertRow(conn(), "TRIPSTOP",
                            {{"VEHICLEID", "CAR1"}, {"LOCATION", location}, {"MID", 9}, {"SID", firstTrip}});
    };
    written("Alta");
    EXPECT_EQ(shownLocations(), QStringList({"Bergen", "Oslo"})); // heard once control is back in the loop
    CommitNotices::deliver();
    EXPECT_EQ(shownLocations(), QStringList({"Alta", "Bergen", "Oslo"}));

    // An edit under way is kept; the rows come with the next Cancel.
    click("btnNewTripStop");
    type("dbtripstoplocation", "Half typed");
    written("Bodo");
    CommitNotices::deliver();
    EXPECT_TRUE(page->newRecordInProgress());
    EXPECT_EQ(page->editorText(QStringLiteral("LOCATION")), "Half typed");
    click("btnCancelTripStop");
    EXPECT_EQ(shownLocations(), QStringList({"Alta", "Bergen", "Bodo", "Oslo"}));

    // A stop of another trip is none of the page's rows: one look-up of the written row tells
    // so, and the rows are not read again.
    const int rows = page->dataset().rowCount();
    StatementCounter statements(conn().handle());
    Builders::insertRow(conn(), "TRIPSTOP", {{"VEHICLEID", "CAR2"}, {"LOCATION", "Narvik"}, {"MID", 9}, {"SID", secondTrip}});
    statements.reset();
    CommitNotices::deliver();
    EXPECT_LE(statements.count(), 1) << statements.listing().toStdString();
    EXPECT_EQ(page->dataset().rowCount(), rows);
}

} // namespace
