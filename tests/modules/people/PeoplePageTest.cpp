// The People page offscreen with the selected person's trainings and penalties: the lines
// follow the person (a rename too), New without a person does nothing, the expiry colours, a
// delete refused while trainings name the person, the picture's Change and Clear, the one
// question of Main and Refresh, the question before another person is selected, and the role
// flags deciding what other pages' pickers offer.
#include "modules/people/PeoplePage.h"

#include "data/export/SpreadsheetExporter.h"
#include "data/export/WorkbookReader.h"
#include "pages/record/ListLoader.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RowColouring.h"
#include "shell/ErrorLog.h"

#include "support/PageTest.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Drives PeoplePage through the PageTest helpers against a database seeded with one vehicle and
// two active people, and checks both the widgets and the stored rows after each click. Trainings
// and penalties point at a person by the FULLNAME text in their PERSON column, so the name with an
// apostrophe is kept in a constant to exercise quoting in SQL and in bound parameters. Dialog
// answers are queued in dialogs before the click that raises them, and the error log's size is
// compared before and after a refusal to show it logs nothing.
const QString oneil = QStringLiteral("O'Neil");

qint64 errorLogSize()
{
    // QFileInfo reports size 0 for a file that does not exist, so a log that was never written
    // also compares equal.
    return QFileInfo(ErrorLog::fileName()).size();
}

class PeoplePageTest : public PageTest<PeoplePage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setStartupDone(true);
        // CAR1 is the vehicle every addPenalty row names, so it must exist before any penalty is
        // inserted.
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
        // The two IDs are what clickRow selects by; the names are what PERSON columns refer to.
        anna = addPerson(QStringLiteral("Anna Berg"));
        neil = addPerson(oneil);
    }

    qint64 addPerson(const QString& name, std::vector<std::pair<QString, QVariant>> values = {})
    {
        // FULLNAME and ACTIVE are put first and the caller's values follow them, so every person
        // is active by default.
        values.insert(values.begin(), {{"FULLNAME", name}, {"ACTIVE", 1}});
        return Builders::insertRow(conn(), "PEOPLE", values);
    }
    qint64 addTraining(const QString& person, const QString& name, std::vector<std::pair<QString, QVariant>> values = {})
    {
        values.insert(values.begin(), {{"PERSON", person}, {"NAME", name}});
        return Builders::insertRow(conn(), "TRAINING", values);
    }
    qint64 addPenalty(const QString& person, const QString& name)
    {
        // Every penalty is tied to CAR1, the only vehicle of the fixture.
        return Builders::insertRow(conn(), "PENALTY", {{"PERSON", person}, {"NAME", name}, {"VEHICLEID", "CAR1"}});
    }
    // The names a detail page lists, sorted.
    static QStringList listed(const RecordPage* lines)
    {
        QStringList names;
        // Reads NAME from every loaded row; the sort makes the comparison independent of the
        // dataset's row order.
        for (int r = 0; r < lines->dataset().rowCount(); ++r)
            names << lines->dataset().value(r, QStringLiteral("NAME")).toString();
        names.sort();
        return names;
    }
    void selectPerson(qint64 id)
    {
        clickRow(id);
        // ASSERT_EQ in a void helper returns only from the helper, so the calling test goes on
        // after a failed selection.
        ASSERT_EQ(currentId(), id);
    }

    qint64 anna = 0;
    qint64 neil = 0;
};

// --- the person's lines ---------------------------------------------------------------------------

TEST_F(PeoplePageTest, TheLinesAreThoseOfTheSelectedPersonAndFollowARename)
{
    // Neil gets one training and one penalty and Anna one training, so each selection has its own
    // expected set.
    addTraining(oneil, "First aid");
    addPenalty(oneil, "Speeding");
    addTraining(QStringLiteral("Anna Berg"), "Forklift");
    openPage();
    selectPerson(neil);
    EXPECT_EQ(listed(page->trainings()), QStringList({"First aid"}));
    EXPECT_EQ(listed(page->penalties()), QStringList({"Speeding"}));
    // Read by the person's name bound, not the whole table filtered here.
    EXPECT_FALSE(page->penalties()->dataset().isFiltered());
    EXPECT_TRUE(page->penalties()->dataset().params().contains(oneil));

    selectPerson(anna);
    EXPECT_EQ(listed(page->trainings()), QStringList({"Forklift"}));
    EXPECT_TRUE(listed(page->penalties()).isEmpty());

    // A rename takes the lines along (the database cascades PERSON) and they stay listed.
    selectPerson(neil);
    // The rename goes through the full-name editor and Save; the queries after it show PERSON now
    // carries the new name and the detail page's owner key moved with it.
    type("dbfullname", "Neil O'Neil");
    click("btnSavePeople");
    // The doubled quote is SQL's escape for the apostrophe in the name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRAINING WHERE PERSON = 'Neil O''Neil'"), 1);
    EXPECT_EQ(page->trainings()->ownerKey(), "Neil O'Neil");
    EXPECT_EQ(listed(page->trainings()), QStringList({"First aid"}));
    EXPECT_EQ(listed(page->penalties()), QStringList({"Speeding"}));

    // A new line belongs to the renamed person.
    click("btnNewPenalty");
    type("dbpenaltyname", "Parking");
    click("btnSavePenalty");
    EXPECT_EQ(scalar("SELECT PERSON FROM PENALTY WHERE NAME = 'Parking'").toString(), "Neil O'Neil");
    EXPECT_EQ(listed(page->penalties()), QStringList({"Parking", "Speeding"}));
}

TEST_F(PeoplePageTest, NewTrainingOrPenaltyWithoutAStoredPersonDoesNothing)
{
    openPage();
    click("btnNewPeople"); // a person not saved yet
    ASSERT_TRUE(page->newRecordInProgress());
    click("btnNewTraining");
    click("btnNewPenalty");
    // Neither detail page starts a record, none loads rows, and both Save buttons stay off, since
    // an unsaved person has no stored name to put in PERSON.
    EXPECT_FALSE(page->trainings()->newRecordInProgress());
    EXPECT_FALSE(page->penalties()->newRecordInProgress());
    EXPECT_EQ(page->trainings()->dataset().rowCount(), 0);
    EXPECT_FALSE(enabled("btnSaveTraining"));
    EXPECT_FALSE(enabled("btnSavePenalty"));
}

TEST_F(PeoplePageTest, ANewTrainingIsTheSelectedPersonsWithNullForEmptyPickers)
{
    // A LIST row of TYPE 32 gives the training-type picker one value to pick.
    Builders::insertRow(conn(), "LIST", {{"TYPE", 32}, {"VALUE", "Safety"}, {"ACTIVE", 1}});
    openPage();
    selectPerson(neil);
    click("btnNewTraining");
    ASSERT_TRUE(page->trainings()->newRecordInProgress());
    type("dbtrainingname", "Night driving");
    pick("dbtrainingtype", "Safety");
    // Picking and then clearing leaves the picker empty, which the query expects to be stored as
    // NULL rather than as empty text.
    clearPick("dbtrainingtype");
    click("btnSaveTraining");
    // The IS NULL columns come back as 1 or 0; STATUS is never touched and must be NULL too, and
    // CREATEDBY must be the logged-in user.
    QSqlQuery q = conn().exec(QStringLiteral("SELECT PERSON, TRAININGTYPE IS NULL, STATUS IS NULL, CREATEDBY FROM TRAINING"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), oneil);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toString(), "admin");
}

TEST_F(PeoplePageTest, TheExpiryColoursFollowTodayAndClosed)
{
    // With today fixed at 2024-06-15 and the coloured grid on: Far expires in 20 days and is Ok,
    // Soon in 10 days is DueSoon, Expired was yesterday and is Overdue, Closed has the same past
    // date yet shows InactiveOrClosed, and a row with no expiration gets Base.
    fixToday(QDate(2024, 6, 15));
    setConfig(ConfigKeys::ColouredGrid, true);
    const qint64 current = addTraining(oneil, "Current");
    const qint64 far = addTraining(oneil, "Far", {{"EXPIRATION", "2024-07-05"}});
    const qint64 soon = addTraining(oneil, "Soon", {{"EXPIRATION", "2024-06-25"}});
    const qint64 expired = addTraining(oneil, "Expired", {{"EXPIRATION", "2024-06-14"}});
    const qint64 closed = addTraining(oneil, "Closed", {{"EXPIRATION", "2024-06-14"}, {"CLOSED", 1}});
    const qint64 none = addTraining(oneil, "None");
    openPage();
    selectPerson(neil);
    RecordPage* trainings = page->trainings();
    // Current is made the current row and is not colour-checked itself; the five checked rows are
    // found by their own row index.
    ASSERT_TRUE(trainings->dataset().locateId(current));
    const auto colour = [&](qint64 id) {
        const int row = trainings->dataset().findId(id);
        // The colour is the BackgroundRole of column 0 in the grid's model at the row findId
        // returns.
        return trainings->grid()->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(far), RowColouring::toColor(RowColouring::Ok));
    EXPECT_EQ(colour(soon), RowColouring::toColor(RowColouring::DueSoon));
    EXPECT_EQ(colour(expired), RowColouring::toColor(RowColouring::Overdue));
    EXPECT_EQ(colour(closed), RowColouring::toColor(RowColouring::InactiveOrClosed));
    EXPECT_EQ(colour(none), RowColouring::toColor(RowColouring::Base));
}

TEST_F(PeoplePageTest, ClosedTrainingsAndPenaltiesAreNotLocked)
{
    const qint64 closed = addTraining(oneil, "Old", {{"CLOSED", 1}});
    // Closed records are frozen for the session, yet the training detail page still lets the
    // closed training be edited and saved.
    Session::instance().setClosedFrozen(true);
    openPage();
    selectPerson(neil);
    ASSERT_TRUE(page->trainings()->dataset().locateId(closed));
    page->trainings()->rowClick();
    type("dbtrainingname", "Old course");
    click("btnSaveTraining");
    EXPECT_EQ(scalar("SELECT NAME FROM TRAINING WHERE ID = ?", {closed}).toString(), "Old course");
}

// --- delete --------------------------------------------------------------------------------------

TEST_F(PeoplePageTest, APersonWithATrainingIsNotDeletedAndTheUserIsToldWhy)
{
    addTraining(oneil, "First aid");
    openPage();
    selectPerson(neil);
    const qint64 logBefore = errorLogSize();
    dialogs.expect(Kind::Question, "Delete \"", Answer::Yes);
    // Yes confirms the delete; the warning that follows names trainings as what still uses the
    // person.
    dialogs.expect(Kind::Warning, "This record cannot be deleted: it is still used by trainings.");
    click("btnDeletePeople");
    // The row stays, Neil stays selected and the log does not grow, so the refusal is a message to
    // the user, not a logged error.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PEOPLE WHERE ID = ?", {neil}), 1);
    EXPECT_EQ(currentId(), neil);
    EXPECT_EQ(errorLogSize(), logBefore);

    // A person nothing names goes.
    selectPerson(anna);
    dialogs.expect(Kind::Question, "Delete \"", Answer::Yes);
    click("btnDeletePeople");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PEOPLE WHERE ID = ?", {anna}), 0);
}

TEST_F(PeoplePageTest, ExportWritesThePeopleColumnsOnly)
{
    // The TYPE 5 list value gives the department picker Transport; QUALIFICATIONS is filled only
    // to show the export leaves that column out.
    Builders::insertRow(conn(), "LIST", {{"TYPE", 5}, {"VALUE", "Transport"}, {"ACTIVE", 1}});
    conn().exec(QStringLiteral("UPDATE PEOPLE SET DEPARTMENT = 'Transport', DRIVER = 1, QUALIFICATIONS = 'left out' "
                               "WHERE ID = ?"),
                {neil});
    openPage();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("people.xlsx"));
    // The queued file answer makes the save dialog return this path in the temporary directory.
    dialogs.expectFile(Kind::SaveFile, file);
    dialogs.expect(Kind::Information, "Exporting has been successfully finished");
    click("btnExport5");
    // No answers left over proves both the file dialog and the success message were shown.
    EXPECT_EQ(dialogs.pending(), 0u);

    // The workbook is read back as JSON, each row an array of cell objects holding their text
    // under "v".
    const QJsonArray rows = workbook_reader::readWorkbook(file).value("rows").toArray();
    ASSERT_EQ(rows.size(), 3); // the heading and both people
    const QStringList heading = workbook_reader::heading(rows);
    // The heading must be exactly FPSExport3's column list, in its order.
    EXPECT_EQ(heading, FPSExport3().columns());
    EXPECT_FALSE(heading.contains("QUALIFICATIONS"));
    // Columns are looked up by heading name, so the check does not depend on their position.
    const int fullName = int(heading.indexOf("FULLNAME"));
    const int department = int(heading.indexOf("DEPARTMENT"));
    bool found = false;
    for (int r = 1; r < rows.size(); ++r) {
        const QJsonArray row = rows.at(r).toArray();
        if (row.at(fullName).toObject().value("v").toString() != oneil)
            continue;
        found = true;
        EXPECT_EQ(row.at(department).toObject().value("v").toString(), "Transport");
    }
    EXPECT_TRUE(found);
}

// --- the picture -----------------------------------------------------------------------------------

QByteArray pngBytes()
{
    // A 3 by 2 blue PNG built in memory; it is built again at the end of the Change test, and the
    // stored picture must equal those bytes, so the file's bytes are stored as they are.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

TEST_F(PeoplePageTest, ChangeTakesAPictureFileUnchangedAtSaveAndRefusesOtherFiles)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("neil.png"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngBytes());
        QFile t(text);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("no picture here");
    }
    openPage();
    selectPerson(neil);
    page->showTab(1);
    const qint64 logBefore = errorLogSize();

    // A text file is refused with a warning: the dataset gets no change, Save stays off and
    // nothing reaches the log.
    dialogs.expectFile(Kind::OpenFile, text);
    dialogs.expect(Kind::Warning, "\"notes.txt\" is not a picture");
    click("lblchangepeoplepic");
    EXPECT_FALSE(page->dataset().hasChanges());
    EXPECT_FALSE(enabled("btnSavePeople"));
    EXPECT_EQ(errorLogSize(), logBefore);

    dialogs.expectFile(Kind::OpenFile, picture);
    click("lblchangepeoplepic");
    EXPECT_FALSE(widget<QLabel>("picpeople")->pixmap().isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM PEOPLE WHERE PICTURE IS NOT NULL"), 0); // nothing before Save
    EXPECT_TRUE(enabled("btnSavePeople"));
    click("btnSavePeople");
    // After Save the stored picture is byte for byte the file that was chosen.
    EXPECT_EQ(scalar("SELECT PICTURE FROM PEOPLE WHERE ID = ?", {neil}).toByteArray(), pngBytes());
}

// One parameter row: name labels the case, level is the rights text given to setRights, cleared is
// whether Clear should take the picture away.
struct ClearCase {
    const char* name;
    const char* level;
    bool cleared;
};
// Lets gtest print a case by its name when a test fails.
void PrintTo(const ClearCase& c, std::ostream* out)
{
    *out << c.name;
}

class PeoplePictureClear : public PeoplePageTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(PeoplePictureClear, NeedsTheSaveRightAndClearsOnlyThePicture)
{
    const ClearCase& c = GetParam();
    // The picture and an audit stamp by another user are written directly, so the checks below can
    // tell whether Clear touched MODIFIEDBY or MODIFIEDON.
    conn().exec(QStringLiteral("UPDATE PEOPLE SET PICTURE = ?, MODIFIEDON = '2024-01-02 10:00:00.000', "
                               "MODIFIEDBY = 'anna' WHERE ID = ?"),
                {pngBytes(), neil});
    openPage();
    selectPerson(neil);
    page->showTab(1);
    type("dbfirstname", "Neil");

    // Rights change only after the page is open and the first-name edit is typed, so only the
    // Clear click meets the changed rights.
    Session::instance().setRights(QString::fromLatin1(c.level), QString(), false);
    if (!c.cleared)
        dialogs.expect(Kind::Warning, "You have no right to save!");
    click("lblclearpeoplepic");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PEOPLE WHERE PICTURE IS NULL AND ID = ?", {neil}), c.cleared ? 1 : 0);
    // The shown pixmap goes exactly when the stored picture goes.
    EXPECT_EQ(widget<QLabel>("picpeople")->pixmap().isNull(), c.cleared);
    // Only the picture: the name edit is neither written nor dropped, the audit columns stay.
    EXPECT_EQ(scalar("SELECT IFNULL(FIRSTNAME, '') || '/' || MODIFIEDBY || '/' || MODIFIEDON FROM PEOPLE WHERE ID = ?",
                     {neil})
                  .toString(),
              "/anna/2024-01-02 10:00:00.000");
    EXPECT_TRUE(page->dataset().hasChanges());
    EXPECT_TRUE(enabled("btnSavePeople"));

    // The pending edit saves without a conflict.
    Session::instance().setRights(QString(), QString(), false);
    click("btnSavePeople");
    EXPECT_EQ(scalar("SELECT FIRSTNAME || '/' || MODIFIEDBY FROM PEOPLE WHERE ID = ?", {neil}).toString(), "Neil/admin");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PEOPLE WHERE PICTURE IS NULL AND ID = ?", {neil}), c.cleared ? 1 : 0);
}

// Each case is named by its name field, so the test names end in WithoutSaveRight and
// WithSaveRight.
INSTANTIATE_TEST_SUITE_P(Cases, PeoplePictureClear,
                         ::testing::Values(ClearCase{"WithoutSaveRight", ",N,D,", false},
                                           ClearCase{"WithSaveRight", ",S,", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- unsaved lines ----------------------------------------------------------------------------------

TEST_F(PeoplePageTest, MainAsksOnceForAnUnsavedPenaltyAndNoStays)
{
    openPage();
    selectPerson(neil);
    type("dbfirstname", "Neil"); // the person is changed too: still one question
    click("btnNewPenalty");
    type("dbpenaltyname", "Speeding");

    // No keeps both the new penalty and the person's edit; one queued answer and none pending
    // afterwards show only one question was asked for both.
    dialogs.expect(Kind::Question, "Unsaved data!", Answer::No);
    EXPECT_FALSE(page->homeClick());
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(page->penalties()->newRecordInProgress());
    EXPECT_EQ(page->penalties()->editorText("NAME"), "Speeding");
    EXPECT_EQ(page->editorText("FIRSTNAME"), "Neil");

    // Refresh asks once too; Yes drops every unsaved edit.
    dialogs.expect(Kind::Question, "Unsaved data!", Answer::Yes);
    // Yes drops both: no penalty row exists and FIRSTNAME is still NULL in the database.
    click("btnRefreshPeople");
    EXPECT_FALSE(page->penalties()->newRecordInProgress());
    EXPECT_FALSE(page->hasUnsavedEdits());
    EXPECT_EQ(count("SELECT COUNT(*) FROM PENALTY"), 0);
    EXPECT_TRUE(scalar("SELECT FIRSTNAME FROM PEOPLE WHERE ID = ?", {neil}).isNull());

    // Nothing unsaved: Main leaves without a question.
    EXPECT_TRUE(page->homeClick());
}

TEST_F(PeoplePageTest, SelectingAnotherPersonWithAnUnsavedTrainingAsksFirst)
{
    addTraining(oneil, "First aid");
    openPage();
    selectPerson(neil);
    click("btnNewTraining");
    type("dbtrainingname", "Not saved yet");

    // No keeps Neil selected with the typed training, which then saves under O'Neil.
    dialogs.expect(Kind::Question, "You are about to leave a record WITHOUT SAVING!", Answer::No);
    clickRow(anna);
    EXPECT_EQ(currentId(), neil);
    EXPECT_EQ(page->trainings()->editorText("NAME"), "Not saved yet");
    click("btnSaveTraining");
    EXPECT_EQ(scalar("SELECT PERSON FROM TRAINING WHERE NAME = 'Not saved yet'").toString(), oneil);

    click("btnNewTraining");
    type("dbtrainingname", "Dropped");
    // Yes moves to Anna, who has no trainings, and the unsaved training is never written.
    dialogs.expect(Kind::Question, "You are about to leave a record WITHOUT SAVING!", Answer::Yes);
    clickRow(anna);
    EXPECT_EQ(currentId(), anna);
    EXPECT_TRUE(listed(page->trainings()).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRAINING WHERE NAME = 'Dropped'"), 0);
}

// --- the person's own fields and what other pages offer ---------------------------------------------

TEST_F(PeoplePageTest, EmptyPickersAreNullAndTheRoleFlagsDecideTheOtherPagesPickers)
{
    Builders::insertRow(conn(), "LIST", {{"TYPE", 5}, {"VALUE", "Transport"}, {"ACTIVE", 1}});
    openPage();
    click("btnNewPeople");
    type("dbfullname", "Dora Driver");
    EXPECT_TRUE(widget<QCheckBox>("dbactive")->isChecked()); // a new person starts active
    widget<QCheckBox>("dbdriver")->click();
    pick("dbpeopledepartment", "Transport");
    // A department picked and then cleared must be NULL, like the four pickers never touched.
    clearPick("dbpeopledepartment");
    click("btnSavePeople");
    QSqlQuery q = conn().exec(QStringLiteral("SELECT DEPARTMENT IS NULL, PARTNER IS NULL, SITE IS NULL, \"GROUP\" IS NULL, "
                                             "ACCOUNT IS NULL, DRIVER, ACTIVE FROM PEOPLE WHERE FULLNAME = 'Dora Driver'"));
    ASSERT_TRUE(q.next());
    // Columns 0 to 4 are the five IS NULL checks; 5 and 6 are DRIVER and ACTIVE.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(q.value(c).toInt(), 1) << c;
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 1);
    // The DRIVER role on PEOPLE lists only Dora, since neither seeded person has the flag.
    const RoleSource drivers = RoleSource::people({"DRIVER"});
    EXPECT_EQ(ListLoader(conn()).roleValues(drivers), QStringList({"Dora Driver"}));

    // An inactive driver is offered nowhere.
    widget<QCheckBox>("dbactive")->click();
    click("btnSavePeople");
    EXPECT_TRUE(ListLoader(conn()).roleValues(drivers).isEmpty());
}

TEST_F(PeoplePageTest, APersonSavedOutOfTheCheckedRadioIsShownUnderAll)
{
    openPage();
    // active2 limits the list to active people; unchecking ACTIVE takes Neil out of that view, so
    // on Save the page switches to all2, tells the user and keeps Neil selected.
    widget<QRadioButton>("active2")->click();
    selectPerson(neil);
    widget<QCheckBox>("dbactive")->click();
    dialogs.expect(Kind::Information, "Record visibility changed, so filtering has been disabled!");
    click("btnSavePeople");
    EXPECT_TRUE(widget<QRadioButton>("all2")->isChecked());
    EXPECT_EQ(currentId(), neil);
    EXPECT_EQ(scalar("SELECT ACTIVE FROM PEOPLE WHERE ID = ?", {neil}).toInt(), 0);
}

TEST_F(PeoplePageTest, ThePenaltysVehiclePickerListsActiveVehicles)
{
    // OLD1 is inactive, so the vehicle picker offers only CAR1.
    Builders::addVehicle(conn(), {.idName = QStringLiteral("OLD1"), .active = false});
    openPage();
    selectPerson(neil);
    click("btnNewPenalty");
    EXPECT_EQ(widget<PickCombo>("dbpenaltyvehicle")->items(), QStringList({"CAR1"}));
    type("dbpenaltyname", "Red light");
    pick("dbpenaltyvehicle", "CAR1");
    type("dbpenaltyfine", "120.5");
    click("btnSavePenalty");
    // typeof(FINE) being real shows the typed fine is stored as a number, not as text.
    EXPECT_EQ(scalar("SELECT VEHICLEID || '/' || FINE || '/' || typeof(FINE) FROM PENALTY").toString(), "CAR1/120.5/real");
}

} // namespace
