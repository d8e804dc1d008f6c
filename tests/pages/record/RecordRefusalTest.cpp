// Refusals of the record page: typed input that cannot be taken, negative numbers where none
// may stand, one-line texts at their length limit, and deletes the database refuses because
// the record is still used. Each is a message and nothing written, never an error-log line.
#include "pages/record/RecordPageFixture.h"

#include "shell/ErrorLog.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>

namespace {

// Reads the byte size of the error log so a test can compare it before and after an action; any
// line written in between shows up as growth.
qint64 errorLogSize()
{
    return QFileInfo(ErrorLog::fileName()).size();
}

// A DateEdit keeps its focus on its inner line edit, so that is the widget the focus check must
// compare against; any other editor is compared as it is.
QWidget* focusTarget(QWidget* editor)
{
    if (auto* date = qobject_cast<DateEdit*>(editor))
        return date->lineEdit();
    return editor;
}

// --- typed input -----------------------------------------------------------------------------

struct TypoCase {
    const char* name;
    // Decimal separator made current before the record is added and the page is made.
    char separator;
    // Short date format made current the same way; two cases use it to show that the message
    // follows the configured format.
    const char* dateFormat;
    const char* column; // the accident page's column
    // Text typed into the field; the warning must quote it and the editor must still hold it
    // afterwards.
    const char* typed;
    // Each entry is matched with contains() against the warning text, decoded as UTF-8.
    std::vector<const char*> told; // parts of the message
};

// Lets gtest print a failing case by its name alone rather than by the bytes of the struct.
void PrintTo(const TypoCase& c, std::ostream* out)
{
    *out << c.name;
}

class TypedInputRefused : public RecordPageFixture, public ::testing::WithParamInterface<TypoCase> {};

TEST_P(TypedInputRefused, NamesTheFieldAndTheFormAndWritesNothing)
{
    const TypoCase& c = GetParam();
    DisplayFormats formats = DisplayFormats::current();
    formats.decimalSeparator = QLatin1Char(c.separator);
    formats.shortDateFormat = QString::fromLatin1(c.dateFormat);
    // The formats are set before the row is added and the page is made, so they hold for
    // everything that follows.
    DisplayFormats::setCurrent(formats);
    const qint64 stored = addAccident({{"ODOMETER", 1000}, {"COST", 250}, {"DATEREPAIRED", "2024-03-04"}});
    makePage();
    // Makes the page the active window so that QApplication::focusWidget, checked at the end, can
    // report the editor.
    QApplication::setActiveWindow(page.get());
    clickRow(stored);
    const QString column = QString::fromLatin1(c.column);
    // The three columns are joined with '/' into one string, so a single comparison proves that
    // none of them changed.
    const QString before = scalar(QStringLiteral("SELECT ODOMETER || '/' || COST || '/' || DATEREPAIRED FROM ACCIDENT "
                                                 "WHERE ID = ?"), {stored}).toString();
    const qint64 logBefore = errorLogSize();

    QWidget* editor = page->editor(column);
    ASSERT_NE(editor, nullptr);
    type(editor->objectName(), QString::fromLatin1(c.typed));
    // The grid shows what the edit holds, not the last number that parsed ("4" for "4O").
    const int gridColumn = page->dataset().columnIndex(column);
    const QModelIndex cell = page->grid()->model()->index(page->dataset().currentRow(), gridColumn);
    EXPECT_EQ(cell.data().toString(), QString::fromLatin1(c.typed));

    // The match stops at "is not a" so that one expectation covers both "number" and "date"
    // refusals; for COST the text is "\"COST\" is not a".
    dialogs.expect(Kind::Warning, QStringLiteral("\"%1\" is not a").arg(column));
    click("btnSaveAccident");
    ASSERT_FALSE(dialogs.shown().empty());
    // The last dialog shown is the refusal, and its text must quote the typed input.
    const QString told = dialogs.shown().back().text;
    EXPECT_TRUE(told.contains(QString::fromLatin1(c.typed))) << told.toStdString();
    for (const char* part : c.told)
        EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << part << " in " << told.toStdString();

    EXPECT_EQ(scalar(QStringLiteral("SELECT ODOMETER || '/' || COST || '/' || DATEREPAIRED FROM ACCIDENT WHERE ID = ?"),
                     {stored}).toString(), before);
    EXPECT_EQ(errorLogSize(), logBefore);
    // After the refusal, focus goes back to the field that was refused.
    EXPECT_EQ(QApplication::focusWidget(), focusTarget(editor));
    EXPECT_TRUE(enabled("btnSaveAccident")); // the user corrects the field and saves again
    EXPECT_EQ(page->editorText(column), QString::fromLatin1(c.typed));
}

// Each case pairs a format with input it cannot take. With ',' configured, "12.5" in ODOMETER must
// name "," and give the example "1234,5". With dd.MM.yyyy, "31.02.2024" has the right shape but no
// such day exists, and the example shown is "31.05.2024". The lambda turns each case's name into
// the test name.
INSTANTIATE_TEST_SUITE_P(
    Typos, TypedInputRefused,
    ::testing::Values(
        TypoCase{"LettersInANumber", '.', "yyyy-MM-dd", "ODOMETER", "12abc", {"number", "\".\" as the decimal separator"}},
        TypoCase{"LetterOForZero", '.', "yyyy-MM-dd", "COST", "4O", {"number", "1234.5"}},
        TypoCase{"PointWhereTheCommaIsConfigured", ',', "yyyy-MM-dd", "ODOMETER", "12.5",
                 {"\",\" as the decimal separator", "1234,5"}},
        TypoCase{"CommaWhereThePointIsConfigured", '.', "yyyy-MM-dd", "COST", "12,5", {"\".\" as the decimal separator"}},
        TypoCase{"DateInAnotherFormat", '.', "yyyy-MM-dd", "DATEREPAIRED", "31/05/2024",
                 {"date", "yyyy-MM-dd", "2024-05-31"}},
        TypoCase{"DateThatDoesNotExist", '.', "dd.MM.yyyy", "DATEREPAIRED", "31.02.2024", {"date", "dd.MM.yyyy",
                                                                                           "31.05.2024"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordPageFixture, ACorrectedTypoIsSavedAndTheGridFollowsTheEdit)
{
    const qint64 stored = addAccident({{"COST", 250}});
    makePage();
    clickRow(stored);
    // "4O" has a letter O for a zero; the first save is refused, then the field is retyped and
    // saved.
    type("dbaccidentcost", "4O");
    dialogs.expect(Kind::Warning, "\"COST\" is not a number");
    click("btnSaveAccident");
    type("dbaccidentcost", "40");
    const QModelIndex cell =
        page->grid()->model()->index(page->dataset().currentRow(), page->dataset().columnIndex("COST"));
    // Once the value parses, the grid shows it formatted as an amount with two decimals.
    EXPECT_EQ(cell.data().toString(), "40.00"); // an amount, with the decimals of money
    click("btnSaveAccident");
    EXPECT_EQ(scalar("SELECT COST FROM ACCIDENT WHERE ID = ?", {stored}).toDouble(), 40.0);
}

TEST_F(RecordPageFixture, AnEmptyFieldGivenTextThatIsNoNumberCanBeSavedToBeRefused)
{
    const qint64 stored = addAccident();
    makePage();
    clickRow(stored);
    // The field starts out NULL and the typed "x" does not parse, yet the page still counts as
    // edited.
    type("dbaccidentodometer", "x"); // the row's value stays NULL
    // Save and Cancel stay enabled so that the user can save and be told why the value was
    // refused.
    EXPECT_TRUE(enabled("btnSaveAccident"));
    EXPECT_TRUE(enabled("btnCancelAccident"));
    dialogs.expect(Kind::Warning, "\"ODOMETER\" is not a number: \"x\"");
    click("btnSaveAccident");
    // SQLite's typeof returns 'null' for a NULL value, so this proves the refused save wrote
    // nothing.
    EXPECT_EQ(scalar("SELECT typeof(ODOMETER) FROM ACCIDENT WHERE ID = ?", {stored}).toString(), "null");
}

// Only fields the user edited are checked: this row holds text in a number column and a negative
// COST, but only LOCATION is typed, and the save goes through with the odd values kept.
TEST_F(RecordPageFixture, AStoredValueNobodyTouchedIsNeverRefused)
{
    // Written by another program: a text in a number column, a negative amount.
    const qint64 stored = addAccident({{"ODOMETER", "about 1000"}, {"COST", -5}});
    makePage();
    clickRow(stored);
    type("dbaccidentlocation", "Bridge");
    click("btnSaveAccident");
    EXPECT_EQ(scalar("SELECT LOCATION || '/' || ODOMETER FROM ACCIDENT WHERE ID = ?", {stored}).toString(),
              "Bridge/about 1000");
}

// --- negative numbers ------------------------------------------------------------------------

class NotNegativePage : public RecordPage {
public:
    // Copies the test accident declaration and marks only ODOMETER as not negative; COST keeps no
    // such rule, which the second half of the test relies on.
    static RecordPageDecl decl()
    {
        RecordPageDecl d = testAccidentDecl();
        d.notNegative = {"ODOMETER"};
        return d;
    }
    explicit NotNegativePage(DataModule& dm) : RecordPage(dm, decl()) {}
};

TEST_F(RecordPageFixture, ANegativeNumberIsRefusedWhereTheFieldDeclaresIt)
{
    const qint64 stored = addAccident({{"ODOMETER", 1000}, {"COST", 5}});
    // The subclass is shown, filtered to CAR1 and prepared by hand, and UserInput then acts on it
    // directly.
    NotNegativePage declared(dm);
    declared.show();
    declared.filterByVehicle("CAR1");
    declared.prepare();
    UserInput::clickRow(declared.grid(), stored);
    const qint64 logBefore = errorLogSize();

    UserInput::type(&declared, "dbaccidentodometer", "-100");
    dialogs.expect(Kind::Warning, "\"ODOMETER\" cannot be negative");
    UserInput::click(&declared, "btnSaveAccident");
    // The refused -100 leaves the stored 1000 in place.
    EXPECT_EQ(scalar("SELECT ODOMETER FROM ACCIDENT WHERE ID = ?", {stored}).toDouble(), 1000.0);
    EXPECT_EQ(errorLogSize(), logBefore);

    // Zero is no negative number; a field without the declaration takes a negative value.
    UserInput::type(&declared, "dbaccidentodometer", "0");
    UserInput::type(&declared, "dbaccidentcost", "-5");
    UserInput::click(&declared, "btnSaveAccident");
    // Both saves land as REAL values, so SQLite concatenates them as "0.0" and "-5.0". Zero passes
    // the not-negative rule, and COST takes -5 because it has no such rule.
    EXPECT_EQ(scalar("SELECT ODOMETER || '/' || COST FROM ACCIDENT WHERE ID = ?", {stored}).toString(), "0.0/-5.0");
}

// --- the length limit of one-line texts ------------------------------------------------------

TEST_F(RecordPageFixture, AOneLineTextTellsItsLimitAndNeverCutsAStoredText)
{
    // 40000 characters; the editor must show all of them on load rather than cut them to its own
    // limit.
    const QString longText(40000, QLatin1Char('x'));
    const qint64 stored = addAccident({{"LOCATION", longText}});
    makePage();
    clickRow(stored);
    auto* location = widget<QLineEdit>("dbaccidentlocation");
    EXPECT_EQ(location->text().size(), longText.size());

    // Another field changed and saved: the stored text stays whole.
    type("dbaccidentcost", "7");
    click("btnSaveAccident");
    // Saving another field must not shorten LOCATION, which would happen if the editor's limit
    // were applied to the stored text.
    EXPECT_EQ(scalar("SELECT length(LOCATION) FROM ACCIDENT WHERE ID = ?", {stored}).toInt(), 40000);

    // Typing up to the limit is told, with the limit.
    click("btnNewAccident");
    location->setFocus();
    // The text is set one character short of maxLength. The first "z" then reaches the limit and
    // the second is refused, which raises the warning.
    location->setText(QString(location->maxLength() - 1, QLatin1Char('y')));
    dialogs.expect(Kind::Warning, QStringLiteral("at most %1 characters").arg(location->maxLength()));
    QTest::keyClicks(location, "zz"); // the second one cannot be taken any more
    // Zero pending expectations means the warning naming the limit was actually shown.
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(location->text().size(), location->maxLength());
}

// --- a delete the database refuses -----------------------------------------------------------

struct RefusedDeleteCase {
    const char* name;
    const char* dataset;
    const char* table;
    const char* keyColumn;
    // Key value looked up in keyColumn to find the record's ID.
    const char* used;   // the key of the record other records use
    const char* unused; // a record nothing uses
    std::vector<const char*> usedBy; // what the message names
};

void PrintTo(const RefusedDeleteCase& c, std::ostream* out)
{
    *out << c.name;
}

// Builds a minimal page over the given table: a grid of ID and the key, and one required text
// field for the key. The button prefix "Master" gives names such as "btnDeleteMaster".
RecordPageDecl masterDecl(const RefusedDeleteCase& c)
{
    RecordPageDecl d;
    d.dataset = QString::fromLatin1(c.dataset);
    d.table = QString::fromLatin1(c.table);
    d.buttons = ButtonNames::standard(QStringLiteral("Master"), 1, 1, 1);
    d.grid = QStringLiteral("DBGridMaster");
    d.gridColumns = {{"ID", ""}, {QString::fromLatin1(c.keyColumn), ""}};
    d.fields = {Field::text(QString::fromLatin1(c.keyColumn), "dbmasterkey", "")};
    d.required = {QString::fromLatin1(c.keyColumn)};
    return d;
}

class RefusedDelete : public RecordPageFixture, public ::testing::WithParamInterface<RefusedDeleteCase> {};

TEST_P(RefusedDelete, KeepsTheCurrentRowAndSaysWhatUsesTheRecord)
{
    const RefusedDeleteCase& c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    const QString key = QString::fromLatin1(c.keyColumn);
    // CAR1 and Anna Driver come from the fixture; the other car and person are used by nothing.
    insert("VEHICLE", {{"IDNAME", "CAR2"}, {"ACTIVE", 1}});
    insert("PEOPLE", {{"FULLNAME", "Zoe Unused"}, {"ACTIVE", 1}});
    Builders::addFill(conn(), {.vehicle = "CAR1", .odometer = 1000});
    Builders::addReading(conn(), {.vehicle = "CAR1", .odometer = 1000});
    insert("EXPENSE", {{"VEHICLEID", "CAR1"}, {"NAME", "Wash"}});
    addAccident({{"DRIVER", "Anna Driver"}});

    RecordPage master(dm, masterDecl(c));
    master.show();
    master.filterByVehicle(QString());
    master.prepare();
    Dataset& ds = master.dataset();
    // Table and column names are spliced in with arg() because SQL cannot bind them; only the key
    // value is a bound parameter.
    const auto idOf = [&](const char* name) {
        return scalar(QStringLiteral("SELECT ID FROM %1 WHERE %2 = ?").arg(table, key), {QString::fromLatin1(name)})
            .toLongLong();
    };
    const qint64 used = idOf(c.used);
    const qint64 unused = idOf(c.unused);
    const int rows = count(table);
    const qint64 logBefore = errorLogSize();

    UserInput::clickRow(master.grid(), used);
    // The second attempt checks that a refused delete did not move the current row, which would
    // make the next Delete remove a different record.
    for (int attempt = 0; attempt < 2; ++attempt) { // a second Delete must not remove another record
        // Each attempt confirms the question with Yes and then expects the refusal warning.
        dialogs.expect(Kind::Question, "Delete ", Answer::Yes);
        dialogs.expect(Kind::Warning, "still used by");
        UserInput::click(&master, "btnDeleteMaster");
        EXPECT_EQ(count(table), rows);
        EXPECT_EQ(ds.id(ds.currentRow()), used) << "attempt " << attempt;
        EXPECT_FALSE(ds.hasChanges());
        const QModelIndex selected = master.grid()->selectionModel()->currentIndex();
        // The grid's selection must stay on the dataset's current row, so the row the user sees is
        // the row a Delete would act on.
        EXPECT_EQ(selected.row(), ds.currentRow());
    }
    const QString told = dialogs.shown().back().text;
    for (const char* kind : c.usedBy)
        EXPECT_TRUE(told.contains(QString::fromUtf8(kind))) << kind << " in " << told.toStdString();
    // The message names the kinds of records that use this one instead of passing on the
    // database's FOREIGN KEY text.
    EXPECT_FALSE(told.contains("FOREIGN KEY")) << told.toStdString();
    EXPECT_EQ(errorLogSize(), logBefore);

    // A record nothing uses is deleted as before.
    UserInput::clickRow(master.grid(), unused);
    dialogs.expect(Kind::Question, "Delete ", Answer::Yes);
    UserInput::click(&master, "btnDeleteMaster");
    EXPECT_EQ(count(table), rows - 1);
    // Deleting the unused record removes exactly one row and leaves the used record in place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(table), {used}).toInt(), 1);
}

// A vehicle is used by four kinds of records and a person only by accidents, so the two messages
// name different lists.
INSTANTIATE_TEST_SUITE_P(
    Pages, RefusedDelete,
    ::testing::Values(RefusedDeleteCase{"VehicleWithFillUps", "tblVehicle", "VEHICLE", "IDNAME", "CAR1", "CAR2",
                                        {"fill-ups", "expenses", "odometer readings", "accidents"}},
                      RefusedDeleteCase{"PersonWhoDrove", "tblPeople", "PEOPLE", "FULLNAME", "Anna Driver",
                                        "Zoe Unused", {"accidents"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
