// The shared record page on a small accident page: buttons clicked by their object names,
// results read back from the database.
#include "pages/record/RecordPageFixture.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "pages/record/RowColouring.h"
#include "shell/Clock.h"

#include <QDate>
#include <QHeaderView>
#include <QTemporaryDir>

namespace {

// --- rights -------------------------------------------------------------------------------

struct RightsCase {
    // The level string handed to Session::setRights, then whether the user is an administrator and
    // what New, Save and Delete are expected to do.
    const char* level;
    bool admin;
    bool create;
    bool save;
    bool remove;
};

class RecordPageRights : public RecordPageFixture, public ::testing::WithParamInterface<RightsCase> {};

// One stored row is added before the page is built, so that Save without the create right edits
// that row and Delete has something to remove. Each refused step must show exactly its warning.
TEST_P(RecordPageRights, NewSaveDeleteFollowTheOperationRights)
{
    const RightsCase c = GetParam();
    const qint64 stored = addAccident({{"LOCATION", "Before"}});
    // Rights are set before the page is built, so the page sees them from the start.
    Session::instance().setRights(QString::fromLatin1(c.level), QString(), c.admin);
    makePage();
    const int rows = page->dataset().rowCount();

    // New
    if (!c.create)
        dialogs.expect(Kind::Warning, "You have no right to create!");
    click("btnNewAccident");
    // A refused New leaves the row count as it was; an allowed one appends the unsaved row.
    EXPECT_EQ(page->dataset().rowCount(), c.create ? rows + 1 : rows);
    EXPECT_EQ(page->newRecordInProgress(), c.create);
    EXPECT_TRUE(widget<QRadioButton>("all18")->isEnabled() != c.create); // New disables the radios

    // Save: the new row, or a change of the stored one
    if (c.create) {
        // DRIVER is required, so the new row gets a driver before Save. Without the create right
        // there is no new row, and the stored one is edited instead.
        pick("dbaccidentdriver", "Anna Driver");
    } else {
        clickRow(stored);
        type("dbaccidentlocation", "After");
    }
    if (!c.save)
        dialogs.expect(Kind::Warning, "You have no right to save!");
    click("btnSaveAccident");
    // Only an allowed New followed by an allowed Save adds a second row; an allowed Save of the
    // stored row changes its LOCATION from Before to After.
    EXPECT_EQ(count("ACCIDENT"), c.create && c.save ? 2 : 1);
    EXPECT_EQ(scalar("SELECT LOCATION FROM ACCIDENT WHERE ID = ?", {stored}).toString(),
              !c.create && c.save ? "After" : "Before");
    if (!c.save) {
        EXPECT_TRUE(enabled("btnSaveAccident")); // the change waits for a correction or Cancel
        click("btnCancelAccident");
    }

    // Delete the stored row
    clickRow(stored);
    // The question quotes the row's DATE, which addAccident sets to 2024-03-01.
    if (c.remove)
        dialogs.expect(Kind::Question, "Delete \"2024-03-01\"?", Answer::Yes);
    else
        dialogs.expect(Kind::Warning, "You have no right to delete!");
    click("btnDeleteAccident");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ACCIDENT WHERE ID = ?", {stored}).toInt(), c.remove ? 0 : 1);
    // Zero pending means every expected dialog was shown and answered.
    EXPECT_EQ(dialogs.pending(), 0u);
}

// Lets gtest print a case as its level and admin flag instead of raw bytes.
void PrintTo(const RightsCase& c, std::ostream* out)
{
    *out << "level \"" << c.level << "\"" << (c.admin ? " admin" : "");
}

// The index order matches the Values list below, one name per case.
std::string rightsCaseName(const ::testing::TestParamInfo<RightsCase>& info)
{
    static const char* const names[] = {"EmptyLevel", "CreateOnly", "Administrator", "SaveAndDeleteOnly"};
    return names[info.index];
}

// By the expected outcomes: an empty level allows all three operations. ",N," allows only New
// unless the user is an administrator, who may do everything. ",S,,D," allows Save and Delete but
// not New.
INSTANTIATE_TEST_SUITE_P(Levels, RecordPageRights,
                         ::testing::Values(RightsCase{"", false, true, true, true},
                                           RightsCase{",N,", false, true, false, false},
                                           RightsCase{",N,", true, true, true, true},
                                           RightsCase{",S,,D,", false, false, true, true}),
                         rightsCaseName);

// Answering No to the delete question removes nothing.
TEST_F(RecordPageFixture, DeleteAnsweredNoKeepsTheRow)
{
    const qint64 stored = addAccident();
    makePage();
    clickRow(stored);
    dialogs.expect(Kind::Question, "Delete \"2024-03-01\"?", Answer::No);
    click("btnDeleteAccident");
    EXPECT_EQ(count("ACCIDENT"), 1);
}

// --- stamps, pickers, closed lock ---------------------------------------------------------

TEST_F(RecordPageFixture, AuditStampsKeepTheCreatorAndMoveTheModifier)
{
    // Fixing today makes the date part of the new stamps predictable.
    fixToday(QDate(2024, 3, 1));
    const QString then = QStringLiteral("2020-01-01 10:00:00.000");
    // Stamps preset to a known user and time show which of them a save rewrites.
    const qint64 stored = addAccident(
        {{"CREATEDBY", "first"}, {"CREATEDON", then}, {"MODIFIEDBY", "first"}, {"MODIFIEDON", then}});
    makePage();
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));

    clickRow(stored);
    type("dbaccidentlocation", "Bridge");
    click("btnSaveAccident");
    QSqlQuery q = conn().exec("SELECT CREATEDBY, CREATEDON, MODIFIEDBY, MODIFIEDON FROM ACCIDENT WHERE ID = ?", {stored});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "first");
    EXPECT_EQ(q.value(1).toString(), then);
    // The session's starting user is expected to be admin. A save by that user replaces MODIFIEDBY
    // and MODIFIEDON but keeps CREATEDBY and CREATEDON.
    EXPECT_EQ(q.value(2).toString(), "admin");
    EXPECT_TRUE(q.value(3).toString().startsWith(today));

    click("btnNewAccident");
    pick("dbaccidentdriver", "Anna Driver");
    click("btnSaveAccident");
    const qint64 added = scalar("SELECT MAX(ID) FROM ACCIDENT").toLongLong();
    EXPECT_EQ(scalar("SELECT CREATEDBY FROM ACCIDENT WHERE ID = ?", {added}).toString(), "admin");
    EXPECT_TRUE(scalar("SELECT CREATEDON FROM ACCIDENT WHERE ID = ?", {added}).toString().startsWith(today));

    // With another user only MODIFIEDBY changes; CREATEDBY keeps the user who inserted the row.
    Session::instance().setCurrentUser(QStringLiteral("boss"));
    clickRow(added);
    type("dbaccidentlocation", "Yard");
    click("btnSaveAccident");
    EXPECT_EQ(scalar("SELECT CREATEDBY FROM ACCIDENT WHERE ID = ?", {added}).toString(), "admin");
    EXPECT_EQ(scalar("SELECT MODIFIEDBY FROM ACCIDENT WHERE ID = ?", {added}).toString(), "boss");
}

TEST_F(RecordPageFixture, EmptyPickersAreStoredAsNull)
{
    // A stored row with both pickers filled, so that one of them can be cleared later.
    const qint64 stored = addAccident({{"TYPE", "Collision"}, {"ACCOUNT", "Fleet costs"}});
    makePage();
    click("btnNewAccident");
    pick("dbaccidentdriver", "Anna Driver");
    click("btnSaveAccident");
    const qint64 added = scalar("SELECT MAX(ID) FROM ACCIDENT").toLongLong();
    // typeof gives 'null' for SQL NULL, so "nullnull" proves both empty pickers were stored as
    // NULL and not as empty strings.
    EXPECT_EQ(scalar("SELECT typeof(TYPE) || typeof(ACCOUNT) FROM ACCIDENT WHERE ID = ?", {added}).toString(),
              "nullnull");

    // Clearing a picker with the Delete key stores NULL too.
    clickRow(stored);
    auto* kind = widget<PickCombo>("dbaccidenttype");
    EXPECT_EQ(kind->value(), "Collision");
    // Delete empties the picker and counts as an edit, which enables Save; typed letters pick
    // nothing.
    QTest::keyClick(kind, Qt::Key_Delete);
    EXPECT_EQ(kind->value(), "");
    QTest::keyClick(kind, Qt::Key_X); // typed keys are dropped
    EXPECT_EQ(kind->value(), "");
    EXPECT_TRUE(enabled("btnSaveAccident"));
    click("btnSaveAccident");
    // Only the cleared picker turns NULL; ACCOUNT was left alone and keeps its value.
    EXPECT_EQ(scalar("SELECT typeof(TYPE) FROM ACCIDENT WHERE ID = ?", {stored}).toString(), "null");
    EXPECT_EQ(scalar("SELECT ACCOUNT FROM ACCIDENT WHERE ID = ?", {stored}).toString(), "Fleet costs");
}

TEST_F(RecordPageFixture, InactiveStoredPickerValuesSurviveASave)
{
    // OldKind and Ben Retired are both inactive, so neither is in its picker's list. For this row
    // the pickers still show them, as an extra entry while shown.
    const qint64 stored = addAccident({{"TYPE", "OldKind"}, {"DRIVER", "Ben Retired"}});
    makePage();
    auto* kind = widget<PickCombo>("dbaccidenttype");
    EXPECT_FALSE(kind->items().contains("OldKind"));
    EXPECT_TRUE(kind->items().contains("Collision"));
    EXPECT_FALSE(widget<PickCombo>("dbaccidentdriver")->items().contains("Ben Retired"));
    EXPECT_FALSE(widget<PickCombo>("dbaccidentdriver")->items().contains("Carl Clerk")); // no driver
    clickRow(stored);
    EXPECT_EQ(kind->value(), "OldKind");
    EXPECT_EQ(widget<PickCombo>("dbaccidentdriver")->value(), "Ben Retired");
    type("dbaccidentlocation", "Depot");
    // A save after editing another field must write the inactive values back unchanged.
    click("btnSaveAccident");
    QSqlQuery q = conn().exec("SELECT TYPE, DRIVER, LOCATION FROM ACCIDENT WHERE ID = ?", {stored});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "OldKind");
    EXPECT_EQ(q.value(1).toString(), "Ben Retired");
    EXPECT_EQ(q.value(2).toString(), "Depot");
}

// With ClosedFrozen on, saving or deleting a closed row is refused with a warning, while an open
// row may still be closed in the same save.
TEST_F(RecordPageFixture, ClosedRecordLockWhileClosedFrozen)
{
    const qint64 closed = addAccident({{"CLOSED", 1}, {"LOCATION", "A"}});
    const qint64 open = addAccident({{"LOCATION", "B"}});
    Session::instance().setClosedFrozen(true);
    makePage();

    clickRow(closed);
    type("dbaccidentlocation", "changed");
    dialogs.expect(Kind::Warning, "Closed records can not be modified!");
    // The refusal comes at Save, after the edit was already typed.
    click("btnSaveAccident");
    EXPECT_EQ(scalar("SELECT LOCATION FROM ACCIDENT WHERE ID = ?", {closed}).toString(), "A");
    EXPECT_FALSE(page->dataset().hasChanges()); // the refusal cancelled the change
    EXPECT_EQ(page->editorText("LOCATION"), "A");

    clickRow(closed);
    dialogs.expect(Kind::Warning, "Closed records can not be modified!");
    // Delete of the closed row is refused with the same warning, so both rows remain.
    click("btnDeleteAccident");
    EXPECT_EQ(count("ACCIDENT"), 2);

    // An open record may be closed and saved in one go.
    clickRow(open);
    widget<QCheckBox>("dbaccidentclosed")->click();
    click("btnSaveAccident");
    EXPECT_EQ(scalar("SELECT CLOSED FROM ACCIDENT WHERE ID = ?", {open}).toInt(), 1);

    // Without the switch a closed record can be changed.
    Session::instance().setClosedFrozen(false);
    clickRow(closed);
    type("dbaccidentlocation", "free");
    click("btnSaveAccident");
    EXPECT_EQ(scalar("SELECT LOCATION FROM ACCIDENT WHERE ID = ?", {closed}).toString(), "free");
}

// --- New, row click, filters, position ------------------------------------------------------

TEST_F(RecordPageFixture, NewTwiceAppendsOneRowWithItsDefaults)
{
    // The second New must not append another row while the first one is still unsaved.
    fixToday(QDate(2024, 3, 1));
    addAccident();
    makePage();
    const int rows = page->dataset().rowCount();
    click("btnNewAccident");
    click("btnNewAccident");
    EXPECT_EQ(page->dataset().rowCount(), rows + 1);
    EXPECT_EQ(count("ACCIDENT"), 1); // nothing reaches the database before Save
    // Defaults from the declaration: the owner gives VEHICLEID, zeroAtNew gives COST 0, and
    // AtNew::today fills the date editor.
    EXPECT_EQ(page->dataset().field("VEHICLEID").toString(), "CAR1");
    EXPECT_EQ(page->dataset().field("COST").toDouble(), 0.0);
    EXPECT_EQ(page->editorText("DATE"), Clock::today().toString("yyyy-MM-dd"));
    EXPECT_TRUE(enabled("btnSaveAccident"));
    EXPECT_TRUE(enabled("btnCancelAccident"));
    // Delete is off for a row that is not stored yet.
    EXPECT_FALSE(enabled("btnDeleteAccident"));
    // The date editor's background takes the new-record marker colour while the row is new, and
    // loses it on Cancel.
    const QColor marker = RowColouring::toColor(RowColouring::NewRecordMarker);
    EXPECT_EQ(widget<DateEdit>("dbaccidentdate")->lineEdit()->palette().color(QPalette::Base), marker);

    click("btnCancelAccident");
    EXPECT_EQ(page->dataset().rowCount(), rows);
    EXPECT_NE(widget<DateEdit>("dbaccidentdate")->lineEdit()->palette().color(QPalette::Base), marker);
}

// New with the values another page gives: each in its own type, shown, pending until Save.
TEST_F(RecordPageFixture, NewWithPutsTheValuesIntoAnUnsavedRow)
{
    makePage();
    // newWith takes values of their own types: a QDate, a double, a string and a bool.
    ASSERT_TRUE(page->newWith({{"DATE", QDate(2024, 5, 6)},
                               {"ODOMETER", 1234.5},
                               {"LOCATION", QStringLiteral("Bridge")},
                               {"CLOSED", true}}));
    const Dataset& ds = page->dataset();
    const int row = ds.currentRow();
    EXPECT_EQ(ds.rowState(row), Dataset::RowState::Inserted);
    // The dataset holds the date as an ISO string and true as the integer 1.
    EXPECT_EQ(ds.value(row, "DATE"), QVariant(QStringLiteral("2024-05-06")));
    EXPECT_EQ(ds.value(row, "ODOMETER"), QVariant(1234.5));
    EXPECT_EQ(ds.value(row, "CLOSED"), QVariant(qlonglong(1)));
    EXPECT_EQ(ds.value(row, "COST").toDouble(), 0.0); // New's defaults stay
    EXPECT_EQ(page->editorText("DATE"), "2024-05-06");
    EXPECT_EQ(page->editorText("LOCATION"), "Bridge");
    EXPECT_EQ(page->editorText("CLOSED"), "1");
    EXPECT_TRUE(page->newRecordInProgress());
    EXPECT_TRUE(enabled("btnSaveAccident"));
    // The row is only pending; nothing is inserted before Save.
    EXPECT_EQ(count("ACCIDENT"), 0);

    pick("dbaccidentdriver", "Anna Driver");
    click("btnSaveAccident");
    // Concatenating the columns checks all stored values at once, including VEHICLEID from the
    // owner: "2024-05-06 1234.5 Bridge 1 CAR1".
    EXPECT_EQ(scalar("SELECT \"DATE\" || ' ' || ODOMETER || ' ' || LOCATION || ' ' || CLOSED || ' ' || VEHICLEID "
                     "FROM ACCIDENT")
                  .toString(),
              "2024-05-06 1234.5 Bridge 1 CAR1");
}

// A refused newWith: the rights level, the column given a value, and the kind and text of the
// dialog expected.
struct NewWithRefusal {
    const char* name;
    const char* level;    // the user's access level
    const char* column;   // the column given a value
    Dialogs::Kind kind;
    const char* message;
};
void PrintTo(const NewWithRefusal& c, std::ostream* out)
{
    *out << c.name;
}

class NewWithRefused : public RecordPageFixture, public ::testing::WithParamInterface<NewWithRefusal> {};

// Rights are set after the page is built, so only newWith meets them. Either refusal must leave
// the one stored row, no changes and Save off.
TEST_P(NewWithRefused, LeavesNoRow)
{
    const NewWithRefusal c = GetParam();
    addAccident();
    makePage();
    Session::instance().setRights(QString::fromLatin1(c.level), QString(), false);
    dialogs.expect(c.kind, QString::fromLatin1(c.message));
    EXPECT_FALSE(page->newWith({{QString::fromLatin1(c.column), QStringLiteral("x")}}));
    EXPECT_FALSE(page->dataset().hasChanges());
    EXPECT_FALSE(page->newRecordInProgress());
    EXPECT_EQ(page->dataset().rowCount(), 1);
    EXPECT_FALSE(enabled("btnSaveAccident"));
}

// A level without the create right gives a warning; a column the dataset lacks gives an error
// naming the dataset and the column.
INSTANTIATE_TEST_SUITE_P(Cases, NewWithRefused,
                         ::testing::Values(NewWithRefusal{"WithoutTheCreateRight", ",S,D,", "LOCATION",
                                                          Dialogs::Kind::Warning, "You have no right to create!"},
                                           NewWithRefusal{"AnUnknownColumn", "", "NOSUCHCOLUMN",
                                                          Dialogs::Kind::Error, "tblAccident has no column NOSUCHCOLUMN"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a current vehicle, New warns but still appends the row (the count goes from 0 to 1).
// Save then refuses it with a second warning and writes nothing, and Cancel removes the row again.
TEST_F(RecordPageFixture, NewWithoutVehicleWarnsAndSaveRefuses)
{
    Session::instance().setCurrentVehicle(QString());
    makePage();
    dialogs.expect(Kind::Warning, "Vehicle is not chosen!");
    click("btnNewAccident");
    EXPECT_EQ(page->dataset().rowCount(), 1);
    pick("dbaccidentdriver", "Anna Driver");
    dialogs.expect(Kind::Warning, "Please select a vehicle!");
    click("btnSaveAccident");
    EXPECT_EQ(count("ACCIDENT"), 0);
    click("btnCancelAccident");
    EXPECT_EQ(page->dataset().rowCount(), 0);
}

// While a new row is unsaved, clicking another row keeps the cursor on the new row and leaves it
// pending.
TEST_F(RecordPageFixture, ClickingAwayFromAnUnsavedNewRowReturnsToIt)
{
    const qint64 first = addAccident();
    addAccident();
    makePage();
    click("btnNewAccident");
    const int newRow = page->dataset().currentRow();
    clickRow(first);
    EXPECT_EQ(page->dataset().currentRow(), newRow);
    EXPECT_EQ(page->dataset().rowState(newRow), Dataset::RowState::Inserted);
    EXPECT_TRUE(page->newRecordInProgress());
    EXPECT_TRUE(enabled("btnSaveAccident"));
}

// Moving back and forth between rows refills the editors, and none of that may mark the dataset
// changed or enable Save and Cancel.
TEST_F(RecordPageFixture, FillingTheEditorsOnARowChangeIsNoEdit)
{
    const qint64 first = addAccident({{"LOCATION", "one"}, {"ODOMETER", 12.5}, {"DATEREPAIRED", "2024-04-02"}});
    const qint64 second = addAccident({{"LOCATION", "two"}, {"NOTE", "memo"}, {"CLOSED", 1}});
    makePage();
    clickRow(first);
    clickRow(second);
    clickRow(first);
    EXPECT_FALSE(page->dataset().hasChanges());
    EXPECT_FALSE(enabled("btnSaveAccident"));
    EXPECT_FALSE(enabled("btnCancelAccident"));
    EXPECT_TRUE(enabled("btnDeleteAccident"));
    // Numbers and dates are shown as stored: 12.5 and 2024-04-02.
    EXPECT_EQ(page->editorText("ODOMETER"), "12.5");
    EXPECT_EQ(page->editorText("DATEREPAIRED"), "2024-04-02");

    type("dbaccidentlocation", "three");
    EXPECT_TRUE(enabled("btnSaveAccident"));
    EXPECT_TRUE(enabled("btnCancelAccident"));
}

// The Open filter shows only the open row. Once that row is closed and saved it would vanish, so
// the page switches the radios to all, tells the user, and keeps the saved row current.
TEST_F(RecordPageFixture, SavingARowOutOfTheOpenFilterShowsAllAgain)
{
    const qint64 open = addAccident();
    addAccident({{"CLOSED", 1}});
    makePage();
    widget<QRadioButton>("inactive18")->click(); // "Open"
    EXPECT_EQ(page->dataset().rowCount(), 1);
    clickRow(open);
    widget<QCheckBox>("dbaccidentclosed")->click();
    dialogs.expect(Kind::Information, "Record visibility changed, so filtering has been disabled!");
    click("btnSaveAccident");
    EXPECT_TRUE(widget<QRadioButton>("all18")->isChecked());
    EXPECT_EQ(page->dataset().rowCount(), 2);
    EXPECT_EQ(currentId(), open);
    EXPECT_EQ(scalar("SELECT CLOSED FROM ACCIDENT WHERE ID = ?", {open}).toInt(), 1);
    EXPECT_FALSE(enabled("btnSaveAccident"));
}

// Four rows, three of them for CAR1 (one closed, one with CLOSED 0 and one with CLOSED NULL); the
// fourth belongs to CAR2.
TEST_F(RecordPageFixture, FilterRadiosAndVehicle)
{
    insert("VEHICLE", {{"IDNAME", "CAR2"}, {"ACTIVE", 1}});
    addAccident();
    addAccident({{"CLOSED", 1}});
    addAccident({{"CLOSED", QVariant()}}); // no flag counts as open
    addAccident({{"VEHICLEID", "CAR2"}});
    makePage();
    EXPECT_EQ(page->dataset().rowCount(), 3);
    // On a page with CLOSED, active<N> is "Closed" and inactive<N> is "Open".
    EXPECT_EQ(widget<QRadioButton>("active18")->text(), "Closed");
    EXPECT_EQ(widget<QRadioButton>("inactive18")->text(), "Open");
    widget<QRadioButton>("active18")->click();
    // Closed shows the one closed row; Open shows the two others of CAR1.
    EXPECT_EQ(page->dataset().rowCount(), 1);
    widget<QRadioButton>("inactive18")->click();
    EXPECT_EQ(page->dataset().rowCount(), 2);
    widget<QRadioButton>("all18")->click();
    // Switching the vehicle shows CAR2's single row.
    page->filterByVehicle("CAR2");
    EXPECT_EQ(page->dataset().rowCount(), 1);
}

// --- SaveSequence ---------------------------------------------------------------------------

TEST_F(RecordPageFixture, ARefusedSaveWritesNothingAndKeepsTheRow)
{
    // The count is taken before the page writes anything of its own.
    makePage();
    const int expenses = count("EXPENSE");
    // Runs inside the save before the row is written, on the same connection.
    page->beforeRow = [](Connection& connection, int) {
        connection.exec("INSERT INTO EXPENSE (VEHICLEID, NAME) VALUES ('CAR1', 'written with the row')");
    };
    click("btnNewAccident");
    // setEditorText puts in a name the picker does not offer, so Save fails with the expected
    // warning.
    page->setEditorText("DRIVER", "Nobody"); // no such person: the reference refuses the row
    dialogs.expect(Kind::Warning, "\"Nobody\" (DRIVER) was renamed or deleted by another user");
    click("btnSaveAccident");
    EXPECT_EQ(count("ACCIDENT"), 0);
    EXPECT_EQ(count("EXPENSE"), expenses); // the page's own write went back with the row
    EXPECT_TRUE(enabled("btnSaveAccident"));
    EXPECT_TRUE(page->newRecordInProgress());
    // After the refusal the row is still the pending inserted row, so the user can correct it.
    EXPECT_EQ(page->dataset().rowState(page->dataset().currentRow()), Dataset::RowState::Inserted);

    // Once a real driver is picked, the same pending row saves, and the page's own write goes
    // along with it.
    pick("dbaccidentdriver", "Anna Driver");
    click("btnSaveAccident");
    EXPECT_EQ(count("ACCIDENT"), 1);
    EXPECT_EQ(count("EXPENSE"), expenses + 1);
    EXPECT_FALSE(enabled("btnSaveAccident"));
    // The saved row stays current and now carries its database ID.
    EXPECT_EQ(currentId(), scalar("SELECT ID FROM ACCIDENT").toLongLong());
}

// With commas as the decimal separator and day.month.year dates, "12345,5" must store the real
// 12345.5 and "03.02.2024" the ISO date 2024-02-03.
TEST_F(RecordPageFixture, TypedNumbersAndDatesUseTheConfiguredFormats)
{
    fixToday(QDate(2024, 3, 1));
    // A copy of the current formats, changed and set back as current before the page is built.
    DisplayFormats formats = DisplayFormats::current();
    formats.decimalSeparator = QLatin1Char(',');
    formats.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    DisplayFormats::setCurrent(formats);
    makePage();
    click("btnNewAccident");
    pick("dbaccidentdriver", "Anna Driver");
    type("dbaccidentodometer", "12345,5");
    type("dbaccidentrepaired", "03.02.2024");
    click("btnSaveAccident");
    QSqlQuery q = conn().exec("SELECT ODOMETER, typeof(ODOMETER), DATEREPAIRED, \"DATE\" FROM ACCIDENT");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 12345.5);
    EXPECT_EQ(q.value(1).toString(), "real");
    EXPECT_EQ(q.value(2).toString(), "2024-02-03");
    EXPECT_EQ(q.value(3).toString(), Clock::today().toString("yyyy-MM-dd"));
    const qint64 id = scalar("SELECT ID FROM ACCIDENT").toLongLong();

    // A number with the other separator is no number here: nothing is written.
    type("dbaccidentodometer", "12.5");
    // With ',' configured, "12.5" is no number: Save warns, writes nothing and stays enabled.
    dialogs.expect(Kind::Warning, "\"ODOMETER\" is not a number");
    click("btnSaveAccident");
    EXPECT_EQ(scalar("SELECT ODOMETER FROM ACCIDENT WHERE ID = ?", {id}).toDouble(), 12345.5);
    EXPECT_TRUE(enabled("btnSaveAccident"));

    // An emptied date edit stores NULL.
    type("dbaccidentodometer", "7");
    type("dbaccidentrepaired", "");
    click("btnSaveAccident");
    // typeof gives 'null', and ODOMETER 7 comes back as the real 7.0, so the expected text is
    // "null7.0".
    EXPECT_EQ(scalar("SELECT typeof(DATEREPAIRED) || ODOMETER FROM ACCIDENT WHERE ID = ?", {id}).toString(),
              "null7.0");
}

// A new accident with an odometer also writes a reading, inside the same save.
TEST_F(RecordPageFixture, OdometerHandOffRunsInsideTheSave)
{
    const auto readings = [this] { return count(QStringLiteral("ODOREADING")); };
    makePage();
    click("btnNewAccident");
    pick("dbaccidentdriver", "Anna Driver");
    click("btnSaveAccident"); // no odometer: nothing handed over
    EXPECT_EQ(readings(), 0);

    click("btnNewAccident");
    pick("dbaccidentdriver", "Anna Driver");
    type("dbaccidentodometer", "5000");
    // A temporary trigger aborts any insert into ODOREADING, so the hand-off fails and the RAISE
    // message is shown as an error.
    conn().exec("CREATE TEMP TRIGGER refuse_reading BEFORE INSERT ON ODOREADING "
                "BEGIN SELECT RAISE(ABORT, 'reading refused'); END");
    dialogs.expect(Kind::Error, "reading refused");
    click("btnSaveAccident");
    EXPECT_EQ(count("ACCIDENT"), 1); // the failing hand-off took the row back with it
    conn().exec("DROP TRIGGER refuse_reading");
    // With the trigger dropped, the same pending row saves and adds both the accident and its
    // reading.
    click("btnSaveAccident");
    EXPECT_EQ(count("ACCIDENT"), 2);
    ASSERT_EQ(readings(), 1);
    QSqlQuery q = conn().exec("SELECT VEHICLEID, ODOMETER, SOURCE FROM ODOREADING");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "CAR1");
    EXPECT_EQ(q.value(1).toDouble(), 5000.0);
    // The reading carries the vehicle, the typed value and the source Accident.
    EXPECT_EQ(q.value(2).toString(), "Accident");
}

// --- guard, colours, sorting, lists, export --------------------------------------------------

TEST_F(RecordPageFixture, UnsavedDataGuardOfRefreshAndMain)
{
    // A pending edit meets Refresh and then Main; each asks about unsaved data, and No keeps the
    // edit.
    const qint64 stored = addAccident({{"LOCATION", "old"}});
    FakeOpener opener;
    // The session sends Main to this fake, which counts the requests.
    Session::instance().setModuleOpener(&opener);
    makePage();
    clickRow(stored);
    type("dbaccidentlocation", "new");
    dialogs.expect(Kind::Question, "Unsaved data!", Answer::No);
    click("btnRefreshAccident");
    EXPECT_TRUE(page->dataset().hasChanges());
    EXPECT_EQ(page->editorText("LOCATION"), "new");

    dialogs.expect(Kind::Question, "Unsaved data!", Answer::No);
    click("btnHome15");
    EXPECT_EQ(opener.shown, 0);
    EXPECT_TRUE(page->dataset().hasChanges());

    // With ConfirmNoSave off, Main drops the change without asking, and the stored value stays
    // old.
    setConfig(ConfigKeys::ConfirmNoSave, false);
    click("btnHome15"); // no question: the change is dropped
    EXPECT_EQ(opener.shown, 1);
    EXPECT_FALSE(page->dataset().hasChanges());
    EXPECT_EQ(scalar("SELECT LOCATION FROM ACCIDENT").toString(), "old");
    // The opener is local to this test, so the session must not keep pointing at it.
    Session::instance().setModuleOpener(nullptr);
}

// Today is fixed at 2024-03-01, so the dates are 2024-02-29, 2024-03-11 and 2024-03-31. A closed
// row takes the closed colour although its date is past.
TEST_F(RecordPageFixture, RowColoursFollowStateAndDueDate)
{
    fixToday(QDate(2024, 3, 1));
    setConfig(ConfigKeys::ColouredGrid, true);
    const QString yesterday = Clock::today().addDays(-1).toString("yyyy-MM-dd");
    const QString inTenDays = Clock::today().addDays(10).toString("yyyy-MM-dd");
    const QString inMonth = Clock::today().addDays(30).toString("yyyy-MM-dd");
    const qint64 closed = addAccident({{"CLOSED", 1}, {"DATEREPAIRED", yesterday}});
    const qint64 overdue = addAccident({{"DATEREPAIRED", yesterday}});
    const qint64 soon = addAccident({{"DATEREPAIRED", inTenDays}});
    const qint64 ok = addAccident({{"DATEREPAIRED", inMonth}});
    const qint64 plain = addAccident();
    makePage();
    // Makes plain the current row, whose colour is the selection's.
    page->dataset().locateId(plain);
    const auto brush = [&](qint64 id) {
        // The background of the first cell of the row with that ID, read from the grid's model.
        const QModelIndex index = page->grid()->model()->index(page->dataset().findId(id), 0);
        return page->grid()->model()->data(index, Qt::BackgroundRole).value<QColor>();
    };
    using namespace RowColouring;
    EXPECT_EQ(brush(closed), toColor(InactiveOrClosed));
    EXPECT_EQ(brush(overdue), toColor(Overdue));
    EXPECT_EQ(brush(soon), toColor(DueSoon));
    EXPECT_EQ(brush(ok), toColor(Ok));
    EXPECT_EQ(brush(plain), toColor(Selected)); // the selected row, always
    const QModelIndex current = page->grid()->model()->index(page->dataset().currentRow(), 0);
    EXPECT_TRUE(page->grid()->model()->data(current, Qt::FontRole).value<QFont>().bold());

    // With ColouredGrid off the due colours go, but the selected row keeps its colour.
    setConfig(ConfigKeys::ColouredGrid, false);
    EXPECT_FALSE(brush(overdue).isValid());
    EXPECT_EQ(brush(plain), toColor(Selected));
}

TEST_F(RecordPageFixture, TitleClickSortsAscendingThenDescending)
{
    addAccident({{"LOCATION", "b"}});
    addAccident({{"LOCATION", "a"}});
    addAccident({{"LOCATION", "c"}});
    makePage();
    Dataset& ds = page->dataset();
    RecordGrid* grid = page->grid();
    QHeaderView* header = grid->horizontalHeader();
    const int location = ds.columnIndex("LOCATION");
    const int date = ds.columnIndex("DATE");
    // Clicks 4 pixels inside the left edge of the column's title, half way down the header.
    const auto clickTitle = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
    };
    // The LOCATION values in row order, joined, so "abc" means ascending.
    const auto locations = [&] {
        QStringList l;
        for (int r = 0; r < ds.rowCount(); ++r)
            l << ds.value(r, location).toString();
        return l.join(QString());
    };
    const auto image = [&](int column) {
        return grid->model()->headerData(column, Qt::Horizontal, Qt::DecorationRole).isValid();
    };
    // The first click sorts ascending with title image 0 and a second click sorts descending with
    // image 1. A click on DATE moves the image there and leaves LOCATION with -1, no image.
    clickTitle(location);
    EXPECT_EQ(locations(), "abc");
    EXPECT_EQ(grid->gridModel()->titleSort().image(location), 0);
    EXPECT_TRUE(image(location));
    clickTitle(location);
    EXPECT_EQ(locations(), "cba");
    EXPECT_EQ(grid->gridModel()->titleSort().image(location), 1);
    clickTitle(date);
    EXPECT_EQ(grid->gridModel()->titleSort().image(location), -1);
    EXPECT_FALSE(image(location));
    EXPECT_EQ(grid->gridModel()->titleSort().image(date), 0);

    // Blob and memo columns do not sort, and neither does an empty grid.
    const auto keys = ds.sortKeys().front().column;
    grid->titleClick(ds.columnIndex("PICTURE"));
    grid->titleClick(ds.columnIndex("NOTE"));
    EXPECT_EQ(ds.sortKeys().front().column, keys);
    // A vehicle with no rows empties the grid, where a title click sorts nothing.
    page->filterByVehicle("NONE");
    grid->titleClick(location);
    EXPECT_EQ(ds.sortKeys().front().column, keys);
}

// The TYPE picker must hold the active LIST rows of type 6 in ID order, which leaves out OldKind.
// The driver picker holds only active drivers, so just Anna Driver.
TEST_F(RecordPageFixture, ListsHoldActiveValuesInStoredOrder)
{
    makePage();
    QStringList expected;
    QSqlQuery q = conn().exec("SELECT VALUE FROM LIST WHERE TYPE = '6' AND ACTIVE = 1 ORDER BY ID");
    while (q.next())
        expected << q.value(0).toString();
    // An empty list would make the comparison prove nothing.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(widget<PickCombo>("dbaccidenttype")->items(), expected);
    EXPECT_EQ(widget<PickCombo>("dbaccidentdriver")->items(), QStringList{"Anna Driver"});
}

// Plus beside TYPE asks for a value: an empty answer adds nothing, and "Hail" adds an active row
// of type 6, so TYPE || ACTIVE is "61".
TEST_F(RecordPageFixture, PlusButtonsAddLookupValuesAndPeople)
{
    const qint64 stored = addAccident();
    makePage();
    const int values = count("LIST");
    dialogs.expectInput("Please add a new variable!", QString());
    click("btnadd71");
    EXPECT_EQ(count("LIST"), values);

    dialogs.expectInput("Please add a new variable!", QStringLiteral("Hail"));
    click("btnadd71");
    EXPECT_EQ(scalar("SELECT TYPE || ACTIVE FROM LIST WHERE VALUE = 'Hail'").toString(), "61");
    EXPECT_TRUE(widget<PickCombo>("dbaccidenttype")->items().contains("Hail"));

    // Plus beside DRIVER adds a person who is an active driver created by the session's user:
    // "11admin".
    dialogs.expectInput("Please give a new value!", QStringLiteral("Dora"));
    dialogs.expect(Kind::Information, "New entry has been successfully added!");
    click("btnadd20");
    EXPECT_EQ(scalar("SELECT DRIVER || ACTIVE || CREATEDBY FROM PEOPLE WHERE FULLNAME = 'Dora'").toString(),
              "11admin");
    EXPECT_TRUE(widget<PickCombo>("dbaccidentdriver")->items().contains("Dora"));

    // A value the list has already is picked instead of being added again; nothing stays pending.
    clickRow(stored);
    dialogs.expectInput("Please add a new variable!", QStringLiteral("Hail"));
    click("btnadd71");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LIST WHERE VALUE = 'Hail'").toInt(), 1);
    EXPECT_FALSE(dm.dataset("tblList").hasChanges());
    EXPECT_EQ(widget<PickCombo>("dbaccidenttype")->value(), "Hail");
    EXPECT_TRUE(enabled("btnSaveAccident")); // picked as the user picks
    click("btnSaveAccident");
    EXPECT_EQ(scalar("SELECT TYPE FROM ACCIDENT WHERE ID = ?", {stored}).toString(), "Hail");

    // A value of another list (list values are unique across all lists) is named with its list.
    insert("LIST", {{"TYPE", "4"}, {"VALUE", "Biodiesel"}, {"ACTIVE", 1}});
    dialogs.expectInput("Please add a new variable!", QStringLiteral("Biodiesel"));
    dialogs.expect(Kind::Information, "\"Biodiesel\" is already a value of the list \"Fuel Type\"");
    click("btnadd71");
    EXPECT_EQ(scalar("SELECT COUNT(*) || TYPE FROM LIST WHERE VALUE = 'Biodiesel'").toString(), "14");
    EXPECT_EQ(widget<PickCombo>("dbaccidenttype")->value(), "Hail");
    EXPECT_FALSE(enabled("btnSaveAccident"));

    // A level without the create right refuses adding a person with a warning.
    Session::instance().setRights(",S,", QString(), false);
    dialogs.expect(Kind::Warning, "You have no right to create!");
    click("btnadd20");
}

// What "+" adds is picked at once, as if the user had opened the picker and chosen it, also
// on a list that was empty before.
TEST_F(RecordPageFixture, PlusPicksWhatItAdded)
{
    // With list 6 emptied, plus must still pick what it added.
    conn().exec("DELETE FROM LIST WHERE TYPE = '6'");
    makePage();
    click("btnNewAccident");
    dialogs.expectInput("Please add a new variable!", QStringLiteral("Hail"));
    click("btnadd71");
    EXPECT_EQ(widget<PickCombo>("dbaccidenttype")->value(), "Hail");
    dialogs.expectInput("Please give a new value!", QStringLiteral("Dora"));
    dialogs.expect(Kind::Information, "New entry has been successfully added!");
    click("btnadd20");
    EXPECT_EQ(widget<PickCombo>("dbaccidentdriver")->value(), "Dora");
    click("btnSaveAccident");
    // Both added values reach the saved row: "Hail/Dora".
    EXPECT_EQ(scalar("SELECT TYPE || '/' || DRIVER FROM ACCIDENT").toString(), "Hail/Dora");
}

// With no type chosen in the dialog, a name without an extension is written as .xls.
TEST_F(RecordPageFixture, ExportWritesTheDataset)
{
    addAccident();
    makePage();
    QTemporaryDir dir;
    const QString file = dir.filePath("accidents");
    dialogs.expectFile(Kind::SaveFile, file);
    dialogs.expect(Kind::Information, "Exporting has been successfully finished");
    click("btnExport11");
    EXPECT_TRUE(QFile::exists(file + ".xls"));

    // The type chosen in the dialog gives the extension of a name typed without one, and the
    // next export starts in the folder of this one.
    QTemporaryDir other;
    const QString typed = other.filePath("accidents");
    dialogs.expectSaveFileAs(typed, "MS Excel file (*.xlsx)");
    dialogs.expect(Kind::Information, "Exporting has been successfully finished");
    click("btnExport11");
    // The second dialog opened in the folder of the first export.
    EXPECT_EQ(dialogs.lastFileDir(), dir.path());
    EXPECT_TRUE(QFile::exists(typed + ".xlsx"));
    EXPECT_FALSE(QFile::exists(typed + ".xls"));
    QFile written(typed + ".xlsx");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The .xlsx file starts with "PK", the signature of a zip archive.
    EXPECT_TRUE(written.read(2) == "PK"); // an Office Open XML workbook is a zip file

    // A typed extension stands whatever the type.
    dialogs.expectSaveFileAs(other.filePath("typed.xls"), "MS Excel file (*.xlsx)");
    dialogs.expect(Kind::Information, "Exporting has been successfully finished");
    click("btnExport11");
    // The third dialog opened in the folder of the second export.
    EXPECT_EQ(dialogs.lastFileDir(), other.path());
    EXPECT_TRUE(QFile::exists(other.filePath("typed.xls")));
    EXPECT_FALSE(QFile::exists(other.filePath("typed.xls.xlsx")));
}

// Last and First reach the last and the first of the three rows added here.
TEST_F(RecordPageFixture, FirstAndLast)
{
    const qint64 first = addAccident();
    addAccident();
    const qint64 last = addAccident();
    makePage();
    click("btnLast11");
    EXPECT_EQ(currentId(), last);
    click("btnFirst11");
    EXPECT_EQ(currentId(), first);
}

} // namespace

namespace {

// A second, smaller declaration over REMINDER, used by a page built without the fixture's
// makePage.
RecordPageDecl reminderDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblReminder");
    d.table = QStringLiteral("REMINDER");
    d.buttons = ButtonNames::standard(QStringLiteral("Reminder"), 0, 0, 0);
    d.grid = QStringLiteral("DBGrid39");
    d.fields = {Field::text("NAME", "dbremindername", ""), Field::number("ENDODO", "dbreminderendodo", "")};
    d.required = {"NAME"};
    d.owner = OwnerDecl::currentVehicle();
    d.radios = FilterRadios::activeInactive(39);
    return d;
}

// During start-up, leaving an edited row keeps the edit buffered without asking. After
// setStartupDone, the same move warns, drops the edit, resets the buttons and leaves the stored
// name Oil.
TEST_F(RecordPageFixture, ScrollGuardDropsUnsavedChangesOnceStartupIsDone)
{
    const qint64 first = insert("REMINDER", {{"VEHICLEID", "CAR1"}, {"NAME", "Oil"}, {"ACTIVE", 1}});
    const qint64 second = insert("REMINDER", {{"VEHICLEID", "CAR1"}, {"NAME", "Belt"}, {"ACTIVE", 1}});
    // Built directly, then shown and filtered to CAR1 by hand.
    RecordPage reminders(dm, reminderDecl());
    reminders.show();
    reminders.filterByVehicle("CAR1");
    reminders.enableScrollGuard();
    Dataset& ds = reminders.dataset();
    auto* name = reminders.findChild<QLineEdit*>("dbremindername");
    // Makes the first row current and replaces its name by typing, which must enable Save.
    const auto editFirst = [&] {
        ds.locateId(first);
        reminders.rowClick();
        name->selectAll();
        QTest::keyClicks(name, "Tyres");
        ASSERT_TRUE(reminders.button("btnSaveReminder")->isEnabled());
    };

    editFirst(); // during start-up the row changes without a question, the change stays buffered
    ds.locateId(second);
    EXPECT_TRUE(ds.hasChanges());
    reminders.button("btnCancelReminder")->click();

    Session::instance().setStartupDone(true);
    editFirst();
    dialogs.expect(Kind::Warning, "You are about to leave a record WITHOUT SAVING!");
    ds.locateId(second);
    EXPECT_EQ(ds.id(ds.currentRow()), second);
    EXPECT_FALSE(ds.hasChanges());
    EXPECT_FALSE(reminders.button("btnSaveReminder")->isEnabled());
    EXPECT_TRUE(reminders.button("btnNewReminder")->isEnabled());
    EXPECT_EQ(scalar("SELECT NAME FROM REMINDER WHERE ID = ?", {first}).toString(), "Oil");
    // The guard stays registered for tblReminder in the shared data module, so it is removed
    // before the local page goes.
    dm.setUnsavedDataGuard("tblReminder", nullptr);
}

} // namespace

namespace {

// recordCode with the trip prefix fills DOCUMENTID on New, and the first code expected is
// TRP_000001.
TEST_F(RecordPageFixture, NewFillsARecordCodeWhileAutoRecIdIsOn)
{
    RecordPageDecl d = testAccidentDecl();
    d.fields.append(Field::text("DOCUMENTID", "dbaccidentdocument", "").atNew(AtNew::recordCode(ConfigKeys::TripPrefix)));
    RecordPage numbered(dm, d);
    numbered.filterByVehicle("CAR1");
    numbered.button("btnNewAccident")->click();
    EXPECT_EQ(numbered.editorText("DOCUMENTID"), "TRP_000001");
    numbered.button("btnCancelAccident")->click();

    // With the RECORDID setting emptied, no code can be made: New shows an error but still starts
    // the row, with DOCUMENTID empty.
    conn().exec("UPDATE SETTINGS SET VALUE = '' WHERE PARAMETER = 'RECORDID'");
    dialogs.expect(Kind::Error, "New ID can not be created!");
    numbered.button("btnNewAccident")->click();
    EXPECT_TRUE(numbered.newRecordInProgress());
    EXPECT_EQ(numbered.editorText("DOCUMENTID"), "");
    numbered.button("btnCancelAccident")->click();

    // With AutoRecID off, New leaves the code empty and shows nothing.
    setConfig(ConfigKeys::AutoRecID, false);
    numbered.button("btnNewAccident")->click();
    EXPECT_EQ(numbered.editorText("DOCUMENTID"), "");
}

// A page's list scope (the site filter) narrows that page's pickers only; lifted, they list
// every row again.
TEST_F(RecordPageFixture, AListScopeNarrowsThePickersOfItsOwnPageOnly)
{
    insert("SITE", {{"NAME", "North"}, {"ACTIVE", 1}});
    insert("SITE", {{"NAME", "South"}, {"ACTIVE", 1}});
    insert("PEOPLE", {{"FULLNAME", "Nina North"}, {"DRIVER", 1}, {"ACTIVE", 1}, {"SITE", "North"}});
    insert("PEOPLE", {{"FULLNAME", "Sam South"}, {"DRIVER", 1}, {"ACTIVE", 1}, {"SITE", "South"}});
    makePage();
    TestAccidentPage other(dm);
    page->setListScope(QStringLiteral("people"), QStringLiteral("SITE"),
                       [](const QVariant& site) { return site.isNull() || site.toString() == QLatin1String("North"); });
    page->LoadLists();
    other.LoadLists();
    const auto drivers = [](const RecordPage& p) { return p.editor<PickCombo>(QStringLiteral("DRIVER"))->items(); };
    EXPECT_EQ(drivers(*page), (QStringList{"Anna Driver", "Nina North"}));
    EXPECT_EQ(drivers(other), (QStringList{"Anna Driver", "Nina North", "Sam South"}));

    // Lifted with nullptr and the table named in capitals, the picker matches the other page
    // again.
    page->setListScope(QStringLiteral("PEOPLE"), QStringLiteral("SITE"), nullptr);
    page->LoadLists();
    EXPECT_EQ(drivers(*page), drivers(other));
}

// A row saved into a state the scope filter hides leaves the dataset (findId gives -1) with a
// notice, yet its new value is stored.
TEST_F(RecordPageFixture, ARowHiddenByTheSiteScopeIsAnnounced)
{
    const qint64 stored = addAccident({{"LOCATION", "north"}});
    makePage();
    page->setScopeFilter([](const Dataset::RowView& row) { return row.value("LOCATION").toString() != "south"; },
                         true);
    clickRow(stored);
    type("dbaccidentlocation", "south");
    dialogs.expect(Kind::Information, "Updated record has been hidden because of site selection!");
    click("btnSaveAccident");
    EXPECT_EQ(page->dataset().findId(stored), -1);
    EXPECT_EQ(scalar("SELECT LOCATION FROM ACCIDENT").toString(), "south");
}

} // namespace

// --- writes outside Save, today ------------------------------------------------------------

namespace {

// One refusal of a write outside Save: the state set up before it, and the dialog the page must
// show.
struct OutsideCase {
    const char* name;
    const char* rights;      // the user's rights level
    bool closedCurrentRow;   // the current row is closed while ClosedFrozen is on
    bool noVehicle;          // no current vehicle: the page's owner is missing
    bool pendingEdit;        // an edit of the current row is pending and the question gets No
    bool failingWrite;       // the write itself fails
    const char* message;     // what the user is shown; nullptr: nothing
    Dialogs::Kind kind;
};
void PrintTo(const OutsideCase& c, std::ostream* out)
{
    *out << c.name;
}

class OutsideWriteRefusals : public RecordPageFixture, public ::testing::WithParamInterface<OutsideCase> {};

// Each case sets up one obstacle before the write and expects no new accident and the stored row
// unchanged.
TEST_P(OutsideWriteRefusals, NothingIsWritten)
{
    const OutsideCase& c = GetParam();
    const qint64 current = addAccident({{"CLOSED", c.closedCurrentRow ? 1 : 0}, {"LOCATION", "old"}});
    Session::instance().setClosedFrozen(true);
    makePage();
    clickRow(current);
    if (c.pendingEdit)
        type("dbaccidentlocation", "typed");
    Session::instance().setRights(QString::fromLatin1(c.rights), QString(), false);
    if (c.noVehicle)
        Session::instance().setCurrentVehicle(QString());
    // Questions are answered No, which keeps the pending edit; warnings are answered Ok.
    if (c.message)
        dialogs.expect(c.kind, QString::fromLatin1(c.message), c.kind == Kind::Question ? Answer::No : Answer::Ok);

    bool collected = false;
    // The write needs the create right, honours the closed lock, collects its input first and then
    // appends a new ACCIDENT row in the dataset.
    OutsideWrite write;
    write.right = Rights::Operation::Create;
    write.closedLock = true;
    write.collect = [&] { return collected = true; };
    write.write = [&](Connection&) {
        Dataset& ds = page->dataset();
        const int row = ds.appendRow();
        ds.setValue(row, QStringLiteral("VEHICLEID"), QStringLiteral("CAR1"));
        ds.setValue(row, QStringLiteral("DATE"), QStringLiteral("2024-05-01"));
        // Nobody is no person, so storing this row fails and writeOutsideSave throws.
        ds.setValue(row, QStringLiteral("DRIVER"), c.failingWrite ? QStringLiteral("Nobody") : QStringLiteral("Anna Driver"));
    };
    const auto run = [&] {
        // A failing write throws out of writeOutsideSave; every other case returns false.
        if (c.failingWrite)
            EXPECT_ANY_THROW(page->writeOutsideSave(write));
        else
            EXPECT_FALSE(page->writeOutsideSave(write));
    };
    run();
    EXPECT_EQ(count("ACCIDENT"), 1);
    EXPECT_EQ(scalar("SELECT LOCATION FROM ACCIDENT").toString(), "old");
    EXPECT_EQ(collected, c.failingWrite); // the checks come before anything is asked
    if (c.pendingEdit) {
        EXPECT_EQ(page->editorText(QStringLiteral("LOCATION")), "typed"); // No keeps the edit
    }
    if (c.failingWrite) {
        EXPECT_FALSE(page->dataset().hasChanges()); // the failed row is not left behind
    }
}

// One case per obstacle: no create right, a closed current row under ClosedFrozen, no vehicle, a
// pending edit answered No, and a write that fails without any dialog.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideWriteRefusals,
    ::testing::Values(
        OutsideCase{"NoRight", ",S,D,", false, false, false, false, "You have no right to create!", Dialogs::Kind::Warning},
        OutsideCase{"LockedRow", "", true, false, false, false, "Closed records can not be modified!",
                    Dialogs::Kind::Warning},
        OutsideCase{"NoOwner", "", false, true, false, false, "Please select a vehicle!", Dialogs::Kind::Warning},
        OutsideCase{"PendingEditAnsweredNo", "", false, false, true, false, "Unsaved data!", Dialogs::Kind::Question},
        OutsideCase{"FailingWrite", "", false, false, false, true, nullptr, Dialogs::Kind::Error}),
    [](const auto& info) { return std::string(info.param.name); });

// After Yes drops the pending edit, the written row is stored with creation stamps from the
// session user and the fixed today, and the dataset is left without changes.
TEST_F(RecordPageFixture, OutsideWriteStampsAndStoresItsRowsInOneGo)
{
    const qint64 current = addAccident({{"LOCATION", "old"}});
    makePage();
    clickRow(current);
    type("dbaccidentlocation", "typed");
    // Yes drops the pending edit, which would otherwise be written along.
    dialogs.expect(Kind::Question, "Unsaved data!", Answer::Yes);
    fixToday(QDate(2024, 5, 2));
    OutsideWrite write;
    write.right = Rights::Operation::Create;
    write.write = [&](Connection&) {
        Dataset& ds = page->dataset();
        const int row = ds.appendRow();
        ds.setValue(row, QStringLiteral("VEHICLEID"), QStringLiteral("CAR1"));
        ds.setValue(row, QStringLiteral("DATE"), QStringLiteral("2024-05-01"));
        ds.setValue(row, QStringLiteral("DRIVER"), QStringLiteral("Anna Driver"));
    };
    EXPECT_TRUE(page->writeOutsideSave(write));
    EXPECT_EQ(count("ACCIDENT"), 2);
    EXPECT_EQ(scalar("SELECT LOCATION FROM ACCIDENT WHERE ID = ?", {current}).toString(), "old");
    // Checks the new row only: its creator and the date part of CREATEDON.
    EXPECT_EQ(scalar("SELECT CREATEDBY || ' ' || substr(CREATEDON, 1, 10) FROM ACCIDENT WHERE ID <> ?", {current})
                  .toString(),
              "admin 2024-05-02");
    EXPECT_FALSE(page->dataset().hasChanges());
}

// With DATEREPAIRED on 2024-06-20, a today of 2024-05-01 (50 days ahead) gives Ok, 2024-06-10 (10
// days ahead) gives DueSoon, and 2024-06-21 (one day past) gives Overdue. The colour follows each
// fixed today without reloading the page.
TEST_F(RecordPageFixture, DueColourFollowsTheFixedToday)
{
    setConfig(ConfigKeys::ColouredGrid, true);
    const qint64 id = addAccident({{"DATEREPAIRED", "2024-06-20"}});
    const qint64 other = addAccident();
    makePage();
    page->dataset().locateId(other); // the selected row has the selection's colour
    const auto colour = [&] {
        const QModelIndex index = page->grid()->model()->index(page->dataset().findId(id), 0);
        return page->grid()->model()->data(index, Qt::BackgroundRole).value<QColor>();
    };
    const struct {
        QDate today;
        quint32 colour;
    } days[] = {
        {QDate(2024, 5, 1), RowColouring::Ok},
        {QDate(2024, 6, 10), RowColouring::DueSoon},
        {QDate(2024, 6, 21), RowColouring::Overdue},
    };
    for (const auto& d : days) {
        fixToday(d.today);
        EXPECT_EQ(colour(), RowColouring::toColor(d.colour)) << d.today.toString(Qt::ISODate).toStdString();
    }
}

} // namespace

namespace {

// This trip declaration lists two odometer columns for the hand-off. Saving a trip with start 1000
// and end 1250 must add one reading for each, in column order.
TEST_F(RecordPageFixture, APageWithTwoOdometersHandsBothOver)
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblTrip");
    d.table = QStringLiteral("TRIP");
    d.buttons = ButtonNames::standard(QStringLiteral("Trip"), 0, 0, 0);
    d.grid = QStringLiteral("DBGrid7");
    d.fields = {Field::text("NAME", "dbtripname", ""), Field::number("ODOMETERSTART", "dbtripodometerstart", ""),
                Field::number("ODOMETEREND", "dbtripodometerend", "")};
    d.required = {"NAME"};
    d.owner = OwnerDecl::currentVehicle();
    d.save.odometer.source = QStringLiteral("msg_63");
    d.save.odometer.columns = {QStringLiteral("ODOMETERSTART"), QStringLiteral("ODOMETEREND")};
    // An earlier reading of 900, so the query below with ODOMETER > 900 sees only the two new
    // ones.
    Builders::addReading(conn(), {.vehicle = "CAR1", .odometer = 900});
    RecordPage trips(dm, d);
    trips.filterByVehicle(QStringLiteral("CAR1"));
    UserInput::click(&trips, "btnNewTrip");
    UserInput::type(&trips, "dbtripname", "To the coast");
    UserInput::type(&trips, "dbtripodometerstart", "1000");
    UserInput::type(&trips, "dbtripodometerend", "1250");
    UserInput::click(&trips, "btnSaveTrip");
    QSqlQuery q = conn().exec("SELECT ODOMETER, SOURCE FROM ODOREADING WHERE VEHICLEID = 'CAR1' AND ODOMETER > 900 "
                              "ORDER BY ID");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 1000.0);
    EXPECT_EQ(q.value(1).toString(), "Trip");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 1250.0);
    // Exactly two readings came from the save.
    EXPECT_FALSE(q.next());
}

} // namespace
