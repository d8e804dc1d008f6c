// The question before a Delete names the record it deletes, and a record just saved can be
// deleted at once: Delete is on for the saved row.
#include "modules/fuel/FuelPage.h"
#include "modules/vehicles/LicencePage.h"
#include "modules/vehicles/OdometerPage.h"
#include "modules/vehicles/VehiclePage.h"
#include "modules/vehicles/VehicleSubPageFixture.h"

#include <functional>

namespace {

// Each case names one page's Delete: `make` builds the page on the data module, `stored` adds or
// finds the row and returns its ID, and `table` is counted before and after so that answering No
// is shown to delete nothing.
struct QuestionCase {
    const char* name;
    std::function<std::unique_ptr<RecordPage>(DataModule&)> make;
    bool ofPageVehicle; // a tab of the vehicle page, shown on its vehicle
    std::function<qint64(Connection&)> stored; // the row to delete
    const char* table;
    const char* asked;
};
void PrintTo(const QuestionCase& c, std::ostream* out)
{
    *out << c.name;
}

// Turns a page class into a plain function that fits `make`, so each case names only the class.
template <class Page>
std::unique_ptr<RecordPage> built(DataModule& dm)
{
    return std::make_unique<Page>(dm);
}

// A page that declares no question: its key field's value names the row.
RecordPageDecl undeclaredDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblNote");
    d.table = QStringLiteral("NOTE");
    d.buttons = ButtonNames::standard(QStringLiteral("Note"), 0, 0, 0);
    d.grid = QStringLiteral("DBGrid24");
    d.gridColumns = {{"ID", ""}, {"NAME", ""}};
    // NAME is the only field and is required, and its typed value is what the question quotes, as
    // in "Delete \"Dent\"?".
    d.fields = {Field::text("NAME", "dbnotename", "")};
    d.required = {"NAME"};
    d.owner = OwnerDecl::currentVehicle();
    return d;
}

std::vector<QuestionCase> questionCases()
{
    return {
        {"FillUp", built<FuelPage>, false,
         [](Connection& c) {
             // The date and odometer given here reappear in the expected question text, so a
             // change to one needs the same change to the other.
             return Builders::addFill(c, {.vehicle = "CAR1", .odometer = 14900, .date = QDate(2026, 3, 4)});
         },
         "FUEL", "Delete the fill-up of 2026-03-04 at the odometer 14900?"},
        {"Vehicle", built<VehiclePage>, false,
         [](Connection& c) { return c.scalar("SELECT ID FROM VEHICLE WHERE IDNAME = 'CAR2'").toLongLong(); },
         "VEHICLE", "Delete the vehicle \"CAR2\"?"},
        {"Reading", built<OdometerPage>, false,
         [](Connection& c) { return Builders::addReading(c, {.vehicle = "CAR1", .odometer = 12000}); },
         "ODOREADING", "Delete the odometer reading 12000 of 2024-01-01?"},
        {"Licence", built<LicencePage>, true,
         [](Connection& c) {
             // The licence belongs to CAR2 rather than the current vehicle, which is why its case
             // sets ofPageVehicle.
             return Builders::insertRow(c, "LICENCE", {{"VEHICLEID", "CAR2"}, {"NAME", "Road permit"}, {"ACTIVE", 1}});
         },
         "LICENCE", "Delete the licence \"Road permit\"?"},
        {"Undeclared", [](DataModule& dm) { return std::make_unique<RecordPage>(dm, undeclaredDecl()); }, false,
         [](Connection& c) { return Builders::insertRow(c, "NOTE", {{"VEHICLEID", "CAR1"}, {"NAME", "Dent"}}); },
         "NOTE", "Delete \"Dent\"?"},
    };
}

class DeleteQuestion : public VehicleSubPageFixture, public ::testing::WithParamInterface<QuestionCase> {
protected:
    int rows(const char* table) { return count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)); }
};

TEST_P(DeleteQuestion, NamesTheRecord)
{
    const QuestionCase& c = GetParam();
    const qint64 id = c.stored(conn());
    // Vehicle-page tabs go through show(), which puts them on their vehicle; every other page is
    // shown on its own and then opened.
    if (c.ofPageVehicle) {
        show(c.make(dm));
    } else {
        showPage(c.make(dm));
        open(*page);
    }
    // Counted before the click, so the check after proves that the answer No left the table as it
    // was.
    const int before = rows(c.table);
    clickRow(id);
    dialogs.expect(Kind::Question, QString::fromUtf8(c.asked), Answer::No);
    // The button name comes from the page's own declaration, so no case has to list it.
    click(page->decl().buttons.remove);
    // Nothing pending means the expected question was used, and one shown dialog means no other
    // message came before or after it.
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().back().text, QString::fromUtf8(c.asked)); // the whole question
    EXPECT_EQ(rows(c.table), before);
}

// The name lambda gives each instance its case's name, for example
// Pages/DeleteQuestion.NamesTheRecord/FillUp.
INSTANTIATE_TEST_SUITE_P(Pages, DeleteQuestion, ::testing::ValuesIn(questionCases()),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

class DeleteAfterSave : public VehicleSubPageFixture {};

TEST_F(DeleteAfterSave, TheSavedRowCanBeDeletedAtOnce)
{
    showPage(std::make_unique<RecordPage>(dm, undeclaredDecl()));
    open(*page);
    click("btnNewNote");
    // A new row that is not saved yet has nothing to delete, so Delete starts off.
    EXPECT_FALSE(enabled("btnDeleteNote"));
    type("dbnotename", "Scratch");
    click("btnSaveNote");
    // The highest ID is taken as the row that the Save just wrote.
    const qint64 saved = scalar("SELECT MAX(ID) FROM NOTE").toLongLong();
    EXPECT_EQ(currentId(), saved);
    EXPECT_TRUE(enabled("btnDeleteNote"));
    dialogs.expect(Kind::Question, "Delete \"Scratch\"?", Answer::Yes);
    click("btnDeleteNote");
    EXPECT_EQ(count("SELECT COUNT(*) FROM NOTE WHERE ID = ?", {saved}), 0);
    // With the row gone, Delete is off again.
    EXPECT_FALSE(enabled("btnDeleteNote"));
}

} // namespace
