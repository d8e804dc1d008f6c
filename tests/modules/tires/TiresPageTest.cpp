// The Tires page offscreen: the inventory of every tire with New, the price rule and the
// duplicate key, the wheel configuration with its free positions, and the operations run from
// the page with their rights and refusals.
#include "modules/tires/TireOperationsPanel.h"
#include "modules/tires/TiresPage.h"
#include "modules/tires/WheelConfigPanel.h"
#include "modules/tires/WheelDrawing.h"

#include "support/PageTest.h"
#include "support/StatementCounter.h"
#include "support/WriteWatch.h"

#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTabWidget>

namespace {

// The van is current in every test; the truck only holds tires that the inventory must list
// although they belong to another vehicle.
const QString tiresVan = QStringLiteral("O'Neil's van");
const QString truck = QStringLiteral("Truck B");

// Two vehicles, the van current and today fixed; TearDown restores empty rights so rights narrowed
// by a test do not reach the next one through the shared Session.
class TiresPageTest : public PageTest<TiresPage> {
protected:
    void SetUp() override
    {
        PageTest<TiresPage>::SetUp();
        Builders::addVehicle(conn(), {.idName = tiresVan});
        Builders::addVehicle(conn(), {.idName = truck});
        Session::instance().setCurrentVehicle(tiresVan);
        fixToday(QDate(2024, 6, 15));
    }
    void TearDown() override
    {
        Session::instance().setRights(QString(), QString(), false);
        PageTest<TiresPage>::TearDown();
    }
    // Texts of the mount position box in its own order, so tests check the order as well as the
    // set.
    QStringList offered()
    {
        auto* combo = widget<QComboBox>(QStringLiteral("cbmountposition"));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    // As the main window opens the module: the vehicle's configuration and mounted tires first.
    void openTires()
    {
        showPage(std::make_unique<TiresPage>(dm));
        page->filterByVehicle(tiresVan);
        page->rowClick();
        page->prepare();
    }
    // The second tab of PageControl17 holds the wheel configuration and the tire operations.
    void showWheels() { widget<QTabWidget>(QStringLiteral("PageControl17"))->setCurrentIndex(1); }
    // Clicks the row with this ID in the free tires grid.
    void selectFree(qint64 id)
    {
        UserInput::clickRow(widget<RecordGrid>(QStringLiteral("DBGrid63")), id);
    }
    // The mounted grid sits on the second tab of PageControl18, so that tab is made current before
    // its row is clicked.
    void selectMounted(qint64 id)
    {
        widget<QTabWidget>(QStringLiteral("PageControl18"))->setCurrentIndex(1);
        UserInput::clickRow(widget<RecordGrid>(QStringLiteral("DBGrid64")), id);
    }
    // Every mount, dismount or other operation adds one TIRETRACK row, so this count shows whether
    // an operation was written.
    int tracks() { return count(QStringLiteral("SELECT COUNT(*) FROM TIRETRACK")); }
    // The van's wheel configuration as saved before (the columns' defaults).
    void storedConfiguration() { Builders::insertRow(conn(), QStringLiteral("TIRECONFIG"), {{"VEHICLEID", tiresVan}}); }
    // A check box clicked by the user.
    void tick(const QString& name) { widget<QCheckBox>(name)->click(); }
};

// Tire A is on the van, B on the truck and C on no vehicle: the inventory lists all three.
TEST_F(TiresPageTest, TheInventoryListsTheTiresOfEveryVehicle)
{
    Builders::addTire(conn(), {.tireId = QStringLiteral("A"), .vehicle = tiresVan, .position = 1});
    Builders::addTire(conn(), {.tireId = QStringLiteral("B"), .vehicle = truck, .position = 1});
    Builders::addTire(conn(), {.tireId = QStringLiteral("C")});
    openTires();
    EXPECT_EQ(page->dataset().rowCount(), 3);
    // The mounted grid holds this vehicle's tire only.
    EXPECT_EQ(page->operations()->mounted().rowCount(), 1);
}

// New proposes TIR_ and a number; after the first is saved, the next proposal's number, read from
// the fifth character on, is one higher. The purchase date starts at the fixed today.
TEST_F(TiresPageTest, NewProposesThePrefixAndTheNextNumber)
{
    openTires();
    click(QStringLiteral("btnNewTires"));
    const QString first = text(QStringLiteral("dbtiresid"));
    ASSERT_TRUE(first.startsWith(QStringLiteral("TIR_"))) << first.toStdString();
    click(QStringLiteral("btnSaveTires"));
    click(QStringLiteral("btnNewTires"));
    const QString second = text(QStringLiteral("dbtiresid"));
    EXPECT_EQ(second.mid(4).toInt(), first.mid(4).toInt() + 1);
    EXPECT_EQ(page->editorText(QStringLiteral("PURDATE")), QStringLiteral("2024-06-15"));
}

// Ticking Original turns a price of 80 into 0; unticking it after 35 was typed leaves 35.
TEST_F(TiresPageTest, OriginalSetsThePriceToZeroAndUncheckingKeepsIt)
{
    Builders::addTire(conn(), {.tireId = QStringLiteral("A")});
    openTires();
    type(QStringLiteral("dbtirespurchaseprice"), QStringLiteral("80"));
    tick(QStringLiteral("dbtiresoriginal"));
    EXPECT_EQ(text(QStringLiteral("dbtirespurchaseprice")), QStringLiteral("0"));
    type(QStringLiteral("dbtirespurchaseprice"), QStringLiteral("35"));
    tick(QStringLiteral("dbtiresoriginal"));
    EXPECT_EQ(text(QStringLiteral("dbtirespurchaseprice")), QStringLiteral("35"));
}

// Saving a second TIR_7 is refused with a warning naming the ID: the table keeps its one row, and
// the new row stays unsaved with Save enabled so the ID can be changed and saved.
TEST_F(TiresPageTest, ADuplicateTireIdIsRefusedAndTheNewRowKept)
{
    Builders::addTire(conn(), {.tireId = QStringLiteral("TIR_7")});
    openTires();
    click(QStringLiteral("btnNewTires"));
    type(QStringLiteral("dbtiresid"), QStringLiteral("TIR_7"));
    dialogs.expect(Kind::Warning, QStringLiteral("TIR_7"));
    click(QStringLiteral("btnSaveTires"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TIRES")), 1);
    EXPECT_TRUE(page->hasUnsavedEdits());
    EXPECT_TRUE(enabled(QStringLiteral("btnSaveTires")));
}

// With no history the saved mileage stays 7; after two dismount tracks of 1000 and 2500 a save
// stores their sum, 3500.
TEST_F(TiresPageTest, SaveStoresTheSumOfTheHistoryMileages)
{
    const qint64 id = Builders::addTire(conn(), {.tireId = QStringLiteral("A"), .mileage = 7});
    openTires();
    type(QStringLiteral("dbtiressize"), QStringLiteral("205/55 R16"));
    click(QStringLiteral("btnSaveTires"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MILEAGE FROM TIRES WHERE ID = ?"), {id}).toDouble(), 7);
    for (double mileage : {1000.0, 2500.0})
        Builders::insertRow(conn(), QStringLiteral("TIRETRACK"), {{"TIREID", "A"}, {"DISMOUNT", 1}, {"MILEAGE", mileage}});
    type(QStringLiteral("dbtiressize"), QStringLiteral("205/60 R16"));
    click(QStringLiteral("btnSaveTires"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MILEAGE FROM TIRES WHERE ID = ?"), {id}).toDouble(), 3500);
}

// Opening and showing the wheels changes no row: the van has no configuration row, yet axle 2
// shows enabled and axle 3 not, and a free tire is offered positions 1, 4, 5 and 8 with 1
// selected.
TEST_F(TiresPageTest, OpeningWritesNothingAndTheFirstSaveCreatesTheConfiguration)
{
    const qint64 tire = Builders::addTire(conn(), {.tireId = QStringLiteral("A")});
    const qint64 changes = conn().totalChanges();
    openTires();
    showWheels();
    // Nothing written: the vehicle without a row shows what its row would start with.
    EXPECT_EQ(conn().totalChanges(), changes);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TIRECONFIG")), 0);
    EXPECT_FALSE(page->wheels()->hasUnsavedEdits());
    EXPECT_TRUE(widget<QCheckBox>(QStringLiteral("dbtireenabled2"))->isChecked());
    EXPECT_FALSE(widget<QCheckBox>(QStringLiteral("dbtireenabled3"))->isChecked());
    selectFree(tire);
    EXPECT_EQ(offered(), (QStringList{"1", "4", "5", "8"}));
    EXPECT_EQ(widget<QComboBox>(QStringLiteral("cbmountposition"))->currentText(), QStringLiteral("1"));
    // Axle 3 saved as existing: the row is made, its outer wheels are offered, in text order.
    tick(QStringLiteral("dbtireenabled3"));
    EXPECT_TRUE(page->wheels()->hasUnsavedEdits());
    dialogs.expect(Kind::Information, QStringLiteral("successfully saved"));
    click(QStringLiteral("btnSaveTireConfig"));
    QSqlQuery q = conn().query(QStringLiteral("SELECT ENABLED1, ENABLED2, ENABLED3, DRIVE1, STEER1, DUAL1, CREATEDBY "
                                              "FROM TIRECONFIG WHERE VEHICLEID = ?"),
                               {tiresVan});
    ASSERT_TRUE(q.next());
    // ENABLED1 to ENABLED3, DRIVE1 and STEER1 are flags, so a sum of 5 means all five are set;
    // DUAL1 stays 0 and the row names its creator.
    EXPECT_EQ(q.value(0).toInt() + q.value(1).toInt() + q.value(2).toInt() + q.value(3).toInt() + q.value(4).toInt(), 5);
    EXPECT_EQ(q.value(5).toInt(), 0);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("admin"));
    EXPECT_FALSE(q.next());
    selectFree(tire);
    // Axle 3 adds positions 9 and 12; sorted as text, 12 comes before 4.
    EXPECT_EQ(offered(), (QStringList{"1", "12", "4", "5", "8", "9"}));
    // Opened again, the page reads the saved row and writes nothing.
    const qint64 saved = conn().totalChanges();
    page->filterByVehicle(tiresVan);
    EXPECT_TRUE(widget<QCheckBox>(QStringLiteral("dbtireenabled3"))->isChecked());
    EXPECT_EQ(conn().totalChanges(), saved);
}

// With rights that lack the create right, ticking a box of a vehicle that has no configuration row
// is refused: the box unticks, no edit is pending and no row is made.
TEST_F(TiresPageTest, ABoxOfAVehicleWithoutConfigurationNeedsTheCreateRight)
{
    openTires();
    showWheels();
    Session::instance().setRights(QStringLiteral(",S,D,"), QString(), false);
    dialogs.expect(Kind::Warning, QStringLiteral("You have no right to create!"));
    tick(QStringLiteral("dbtireenabled3"));
    EXPECT_FALSE(widget<QCheckBox>(QStringLiteral("dbtireenabled3"))->isChecked());
    EXPECT_FALSE(page->wheels()->hasUnsavedEdits());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TIRECONFIG")), 0);
}

// An unsaved tick of dual 2 makes picking a free tire warn that the configuration must be saved
// and leaves no position offered; a mount then lacks its position and is refused with nothing
// written.
TEST_F(TiresPageTest, AnUnsavedBoxEmptiesTheListAndMountThenMissesData)
{
    const qint64 tire = Builders::addTire(conn(), {.tireId = QStringLiteral("A")});
    openTires();
    showWheels();
    tick(QStringLiteral("dbtiredual2"));
    dialogs.expect(Kind::Warning, QStringLiteral("Tire configuration needs to be saved!"));
    selectFree(tire);
    EXPECT_TRUE(offered().isEmpty());
    type(QStringLiteral("tiremountodometer"), QStringLiteral("1000"));
    dialogs.expect(Kind::Warning, QStringLiteral("Missing data"));
    click(QStringLiteral("btnTireMount"));
    EXPECT_EQ(tracks(), 0);
}

// A mount at position 4 and 10000 leaves no free tire and one mounted, and selecting it marks 4 in
// the drawing. A dismount at 9000 is below the mount and refused; the cost 12x is refused by name,
// so only the mount track exists; with the cost emptied the dismount at 11000 is saved with
// mileage 11000 minus 10000, so 1000.
TEST_F(TiresPageTest, MountAndDismountFromThePage)
{
    const qint64 tire = Builders::addTire(conn(), {.tireId = QStringLiteral("A")});
    openTires();
    showWheels();
    selectFree(tire);
    widget<QComboBox>(QStringLiteral("cbmountposition"))->setCurrentText(QStringLiteral("4"));
    type(QStringLiteral("tiremountodometer"), QStringLiteral("10000"));
    dialogs.expect(Kind::Information, QStringLiteral("Tire movement has been successfully saved!"));
    click(QStringLiteral("btnTireMount"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT POSITION FROM TIRES WHERE ID = ?"), {tire}).toInt(), 4);
    EXPECT_EQ(page->operations()->available().rowCount(), 0);
    ASSERT_EQ(page->operations()->mounted().rowCount(), 1);
    selectMounted(tire);
    EXPECT_EQ(page->wheels()->drawing()->mark(), 4);
    type(QStringLiteral("tiredismountodometer"), QStringLiteral("9000"));
    dialogs.expect(Kind::Warning, QStringLiteral("Dismounting odometer is less"));
    click(QStringLiteral("btnTireDismount"));
    type(QStringLiteral("tiredismountodometer"), QStringLiteral("11000"));
    type(QStringLiteral("tiredismountcost"), QStringLiteral("12x"));
    dialogs.expect(Kind::Warning, QStringLiteral("12x"));
    click(QStringLiteral("btnTireDismount"));
    EXPECT_EQ(tracks(), 1);
    type(QStringLiteral("tiredismountcost"), QString());
    dialogs.expect(Kind::Information, QStringLiteral("Tire movement has been successfully saved!"));
    click(QStringLiteral("btnTireDismount"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MILEAGE FROM TIRETRACK WHERE DISMOUNT = 1")).toDouble(), 1000);
    EXPECT_EQ(page->operations()->mounted().rowCount(), 0);
    // The inventory row shows the tire free, its history both operations.
    widget<QTabWidget>(QStringLiteral("PageControl17"))->setCurrentIndex(0);
    QCoreApplication::processEvents();
    clickRow(tire);
    // The history holds the mount and the dismount, and the mileage update stores their 1000 on
    // the tire.
    EXPECT_EQ(page->history()->dataset().rowCount(), 2);
    dialogs.expect(Kind::Information, QStringLiteral("Mileage value has been successfully updated!"));
    click(QStringLiteral("btnTireMileageUpdate"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MILEAGE FROM TIRES WHERE ID = ?"), {tire}).toDouble(), 1000);
}

// The statements a connection runs while traced.
struct StatementTrace {
    // Registers traced for each statement SQLite starts on this connection, with this object as
    // context; the destructor passes a zero mask to remove the callback.
    explicit StatementTrace(sqlite3* db) : m_db(db)
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementTrace::traced, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    // sqlite3_sql gives the statement's text as prepared, with its placeholders, so the check
    // below sees the query's shape and not the bound values; 0 is the return SQLite expects from
    // the callback.
    static int traced(unsigned, void* self, void* statement, void*)
    {
        if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
            static_cast<StatementTrace*>(self)->statements << QString::fromUtf8(sql);
        return 0;
    }
    sqlite3* m_db;
    QStringList statements;
};

// Of 30 free tires one is mounted and then dismounted: the free list loses it and gets it back,
// and the inventory row shows its new position 4, while no traced statement reads the TIRES table
// without a WHERE clause.
TEST_F(TiresPageTest, AMountAndADismountReadAgainOnlyTheTireTheyTouched)
{
    std::vector<qint64> tires;
    for (int i = 0; i < 30; ++i)
        tires.push_back(Builders::addTire(conn(), {.tireId = QStringLiteral("T%1").arg(i)}));
    openTires();
    showWheels();
    const int free = page->operations()->available().rowCount();
    selectFree(tires[7]);
    widget<QComboBox>(QStringLiteral("cbmountposition"))->setCurrentText(QStringLiteral("4"));
    type(QStringLiteral("tiremountodometer"), QStringLiteral("10000"));
    // Tracing starts after the page is open and the inputs are typed, so only the mount, the
    // dismount and what they read afterwards are recorded.
    StatementTrace trace(conn().handle());
    dialogs.expect(Kind::Information, QStringLiteral("successfully saved"));
    click(QStringLiteral("btnTireMount"));
    QCoreApplication::processEvents(); // the commit notice's listeners
    EXPECT_EQ(page->operations()->available().rowCount(), free - 1);
    EXPECT_EQ(page->operations()->available().findId(tires[7]), -1);
    EXPECT_EQ(page->dataset().value(page->dataset().findId(tires[7]), QStringLiteral("POSITION")).toInt(), 4);
    selectMounted(tires[7]);
    type(QStringLiteral("tiredismountodometer"), QStringLiteral("11000"));
    dialogs.expect(Kind::Information, QStringLiteral("successfully saved"));
    click(QStringLiteral("btnTireDismount"));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->operations()->available().rowCount(), free);
    EXPECT_GE(page->operations()->available().findId(tires[7]), 0);
    EXPECT_EQ(page->operations()->mounted().rowCount(), 0);
    // No statement read every tire: the inventory and the free tires took the tire's row.
    for (const QString& sql : trace.statements) {
        // Whitespace is collapsed and the text upper-cased so a line break or a lower-case keyword
        // cannot hide FROM TIRES.
        const QString flat = sql.simplified().toUpper();
        EXPECT_FALSE(flat.contains(QStringLiteral("FROM TIRES")) && !flat.contains(QStringLiteral("WHERE")))
            << sql.toStdString();
    }
    // An empty trace would let the loop above pass without checking anything.
    EXPECT_FALSE(trace.statements.isEmpty());
}

// An operation refused inside its transaction (another installation took the position, made
// the tire inactive or dismounted it after the page read it; a dismount below its mount) rolls
// back: nothing is written or committed, and nothing is read again before the message.
TEST_F(TiresPageTest, ARefusedOperationWritesNothingAndReadsNothingBeforeItsMessage)
{
    // Each case: a mount or a dismount, the position and odometer entered, the statement the other
    // installation runs and the warning expected.
    struct Case {
        const char* name;
        bool mount;
        int position;
        const char* odometer;
        const char* meanwhile; // run by another installation, the tire's ID bound
        const char* message;
    };
    const Case cases[] = {
        {"position taken meanwhile", true, 4, "10000",
         "INSERT INTO TIRES (TIREID, VEHICLE, POSITION, MOUNTED, PURDATE) SELECT 'X' || ?, 'O''Neil''s van', 4, 1, "
         "'2024-01-01'",
         "Position 4 of this vehicle holds a tire already."},
        {"made inactive meanwhile", true, 5, "10000", "UPDATE TIRES SET INACTIVE = 1 WHERE ID = ?",
         "This tire is no longer free to mount"},
        {"below its mount", false, 1, "9000", "SELECT ?", "Dismounting odometer is less"},
        {"dismounted meanwhile", false, 8, "11000",
         "UPDATE TIRES SET MOUNTED = 0, VEHICLE = NULL, POSITION = NULL WHERE ID = ?",
         "This tire is no longer mounted on this vehicle."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first 12 characters of each case name, such as "position tak" and "dismounted m",
        // give each case its own tire ID.
        const QString tireId = QString::fromLatin1(c.name).left(12);
        // A dismount case needs a tire mounted on the van at its position with a mount track at
        // 10000, against which the 9000 of "below its mount" is low.
        const qint64 tire = c.mount ? Builders::addTire(conn(), {.tireId = tireId})
                                    : Builders::addTire(conn(), {.tireId = tireId, .vehicle = tiresVan, .position = c.position});
        if (!c.mount)
            Builders::insertRow(conn(), QStringLiteral("TIRETRACK"),
                                {{"TIREID", tireId}, {"VEHICLE", tiresVan}, {"POSITION", c.position}, {"MOUNT", 1},
                                 {"ODOMETER", 10000}});
        const int tracksBefore = tracks();
        // The page is built again for every case, so it reads the tires as they stand before the
        // other installation acts.
        openTires();
        showWheels();
        if (c.mount) {
            selectFree(tire);
            widget<QComboBox>(QStringLiteral("cbmountposition"))->setCurrentText(QString::number(c.position));
            // The position must have been offered, so the refusal can come only from the change
            // made meanwhile.
            ASSERT_EQ(widget<QComboBox>(QStringLiteral("cbmountposition"))->currentText(), QString::number(c.position));
            type(QStringLiteral("tiremountodometer"), QString::fromLatin1(c.odometer));
        } else {
            selectMounted(tire);
            type(QStringLiteral("tiredismountodometer"), QString::fromLatin1(c.odometer));
        }
        // The other installation changes the rows after the page read them and before the click;
        // "below its mount" binds the ID to a bare SELECT that changes nothing.
        WriteWatch watch(conn(), db.path());
        watch.installation().exec(QString::fromLatin1(c.meanwhile), {tire});
        dialogs.expect(Kind::Warning, QString::fromLatin1(c.message));
        QString fault;
        {
            // Counting is scoped to the click, so only the operation's own statements are checked.
            StatementCounter statements(conn().handle());
            click(c.mount ? QStringLiteral("btnTireMount") : QStringLiteral("btnTireDismount"));
            fault = statements.refusedWriteFault();
        }
        EXPECT_EQ(fault, QString()) << fault.toStdString();
        // No expected dialog is left, so the warning was shown; the watch sees no row written and
        // no commit, and the track count is unchanged.
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(watch.rowsWritten(), 0);
        EXPECT_FALSE(watch.committed());
        EXPECT_EQ(tracks(), tracksBefore);
    }
}

// Rights with only the create right refuse the mount and all four operations on the mounted tire
// for lack of the save right; rights with only save refuse the inspection for lack of create. No
// track is written and the free tire stays unmounted.
TEST_F(TiresPageTest, ACreateRightAloneIsRefusedEveryOperation)
{
    const qint64 free = Builders::addTire(conn(), {.tireId = QStringLiteral("A")});
    const qint64 mounted = Builders::addTire(conn(), {.tireId = QStringLiteral("B"), .vehicle = tiresVan, .position = 1});
    openTires();
    showWheels();
    Session::instance().setRights(QStringLiteral(",N,"), QString(), false);
    selectFree(free);
    type(QStringLiteral("tiremountodometer"), QStringLiteral("1000"));
    dialogs.expect(Kind::Warning, QStringLiteral("You have no right to save!"));
    click(QStringLiteral("btnTireMount"));
    selectMounted(mounted);
    type(QStringLiteral("tiredismountodometer"), QStringLiteral("2000"));
    type(QStringLiteral("tiredismountother"), QStringLiteral("Balanced"));
    for (const char* name : {"btnTireDismount", "btnTireInspection", "btnTireRepair", "btnTireOther"}) {
        dialogs.expect(Kind::Warning, QStringLiteral("You have no right to save!"));
        click(QLatin1String(name));
    }
    EXPECT_EQ(tracks(), 0);
    Session::instance().setRights(QStringLiteral(",S,"), QString(), false);
    dialogs.expect(Kind::Warning, QStringLiteral("You have no right to create!"));
    click(QStringLiteral("btnTireInspection"));
    EXPECT_EQ(tracks(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MOUNTED FROM TIRES WHERE ID = ?"), {free}).toInt(), 0);
}

// An inspection with the trip box ticked but no trip chosen stores no MID; once Rome is chosen the
// next inspection stores MID 9, the trip's ID as SID and the tire's position 5.
TEST_F(TiresPageTest, AnInspectionTiedToAChosenTripCarriesItsLink)
{
    const qint64 tire = Builders::addTire(conn(), {.tireId = QStringLiteral("A"), .vehicle = tiresVan, .position = 5});
    const qint64 trip = Builders::insertRow(conn(), QStringLiteral("TRIP"),
                                            {{"TRIPID", "T1"}, {"NAME", "Rome"}, {"DATEFROM", "2024-05-02"}});
    openTires();
    showWheels();
    selectMounted(tire);
    type(QStringLiteral("tiredismountodometer"), QStringLiteral("1500"));
    // The box checked without a trip chosen: no link.
    tick(QStringLiteral("cbtirewithtrip"));
    dialogs.expect(Kind::Information, QStringLiteral("Tire operation has been successfully added!"));
    click(QStringLiteral("btnTireInspection"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT MID FROM TIRETRACK ORDER BY ID DESC LIMIT 1")).isNull());
    widget<QComboBox>(QStringLiteral("dbtiretripidname"))->setCurrentText(QStringLiteral("Rome"));
    selectMounted(tire);
    dialogs.expect(Kind::Information, QStringLiteral("Tire operation has been successfully added!"));
    click(QStringLiteral("btnTireInspection"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MID FROM TIRETRACK ORDER BY ID DESC LIMIT 1")).toInt(), 9);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SID FROM TIRETRACK ORDER BY ID DESC LIMIT 1")).toLongLong(), trip);
    EXPECT_EQ(scalar(QStringLiteral("SELECT POSITION FROM TIRETRACK ORDER BY ID DESC LIMIT 1")).toInt(), 5);
}

// --- the wheel configuration saved by the record page -------------------------------------------

TEST_F(TiresPageTest, TakingAnAxleAwayTakesItsDualWheelsAndSaveKeepsTheCreationStamp)
{
    // The stored row gets a known CREATEDON and no MODIFIEDON, and the page reads it again.
    // Ticking dual 2 marks axle 2, index 1 of the drawing's configuration; unticking enabled 2
    // then clears its dual box and both flags. The save keeps CREATEDON and sets MODIFIEDON from
    // the fixed clock.
    storedConfiguration();
    openTires();
    conn().exec(QStringLiteral("UPDATE TIRECONFIG SET CREATEDON = '2020-01-02 03:04:05.000', MODIFIEDON = NULL"));
    // Opening again reads the row again.
    page->filterByVehicle(tiresVan);
    showWheels();
    tick(QStringLiteral("dbtiredual2"));
    EXPECT_TRUE(page->wheels()->drawing()->configuration()[1].dual);
    tick(QStringLiteral("dbtireenabled2"));
    EXPECT_FALSE(widget<QCheckBox>(QStringLiteral("dbtiredual2"))->isChecked());
    EXPECT_FALSE(page->wheels()->drawing()->configuration()[1].enabled);
    EXPECT_FALSE(page->wheels()->drawing()->configuration()[1].dual);
    dialogs.expect(Kind::Information, QStringLiteral("Vehicle wheel configuration has been successfully saved!"));
    click(QStringLiteral("btnSaveTireConfig"));
    QSqlQuery q = conn().query(QStringLiteral("SELECT ENABLED2, DUAL2, CREATEDON, MODIFIEDON FROM TIRECONFIG WHERE VEHICLEID = ?"),
                               {tiresVan});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("2020-01-02 03:04:05.000"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2024-06-15 12:00:00.000"));
    EXPECT_FALSE(page->wheels()->hasUnsavedEdits());
}

// With an unsaved tick, answering No to Refresh keeps the tick and its pending edit; answering Yes
// drops it and reads the row again, whose ENABLED3 is still 0.
TEST_F(TiresPageTest, RefreshAsksAboutAnUnsavedWheelConfiguration)
{
    storedConfiguration();
    const qint64 tire = Builders::addTire(conn(), {.tireId = QStringLiteral("A")});
    openTires();
    clickRow(tire);
    showWheels();
    tick(QStringLiteral("dbtireenabled3"));
    dialogs.expect(Kind::Question, QStringLiteral("Unsaved data!"), Answer::No);
    click(QStringLiteral("btnRefreshTires"));
    EXPECT_TRUE(widget<QCheckBox>(QStringLiteral("dbtireenabled3"))->isChecked());
    EXPECT_TRUE(page->wheels()->hasUnsavedEdits());
    dialogs.expect(Kind::Question, QStringLiteral("Unsaved data!"), Answer::Yes);
    click(QStringLiteral("btnRefreshTires"));
    EXPECT_FALSE(widget<QCheckBox>(QStringLiteral("dbtireenabled3"))->isChecked());
    EXPECT_FALSE(page->wheels()->hasUnsavedEdits());
    EXPECT_EQ(count(QStringLiteral("SELECT ENABLED3 FROM TIRECONFIG WHERE VEHICLEID = ?"), {tiresVan}), 0);
}

// One refused wheel save: the rights to set, whether the row is changed elsewhere first, and the
// warning expected.
struct RefusedWheelSave {
    const char* name;
    const char* rights;      // empty: every right
    bool changedElsewhere;   // another installation changed the row after it was read
    const char* message;
};
// Lets GoogleTest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const RefusedWheelSave& c, std::ostream* out)
{
    *out << c.name;
}

class TiresWheelSaveRefused : public TiresPageTest, public ::testing::WithParamInterface<RefusedWheelSave> {};

// A refused Save writes nothing and keeps the boxes as the user left them.
TEST_P(TiresWheelSaveRefused, WritesNothingAndKeepsTheBoxes)
{
    const RefusedWheelSave& c = GetParam();
    storedConfiguration();
    openTires();
    showWheels();
    // An empty rights text leaves the fixture's rights as they are.
    if (*c.rights)
        Session::instance().setRights(QLatin1String(c.rights), QString(), false);
    tick(QStringLiteral("dbtireenabled3"));
    // A second connection to the same file changes DRIVE2 after the page read the row and before
    // Save.
    if (c.changedElsewhere)
        Connection(db.path()).exec(QStringLiteral("UPDATE TIRECONFIG SET DRIVE2 = 1 WHERE VEHICLEID = ?"), {tiresVan});
    dialogs.expect(Kind::Warning, QLatin1String(c.message));
    click(QStringLiteral("btnSaveTireConfig"));
    // ENABLED3 stays 0 and DRIVE2 keeps what the other connection wrote; the tick stays on screen
    // as a pending edit.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ENABLED3 FROM TIRECONFIG WHERE VEHICLEID = ?"), {tiresVan}).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DRIVE2 FROM TIRECONFIG WHERE VEHICLEID = ?"), {tiresVan}).toInt(),
              c.changedElsewhere ? 1 : 0);
    EXPECT_TRUE(widget<QCheckBox>(QStringLiteral("dbtireenabled3"))->isChecked());
    EXPECT_TRUE(page->wheels()->hasUnsavedEdits());
}

// Refused once for a row changed by another installation and once for rights lacking the save
// right.
INSTANTIATE_TEST_SUITE_P(
    Cases, TiresWheelSaveRefused,
    ::testing::Values(RefusedWheelSave{"ChangedByAnotherInstallation", "", true, "Another user has changed"},
                      RefusedWheelSave{"WithoutTheSaveRight", ",N,D,", false, "You have no right to save!"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
