// The odometer page: Delete All removes the listed vehicle's readings only, Add Manually
// stores a typed number (asking first when it is below the vehicle's first odometer) and
// refuses anything else, and both follow the rights.
#include "modules/vehicles/OdometerPage.h"
#include "modules/vehicles/VehiclePagesFixture.h"
#include "shell/Clock.h"
#include "support/ShippedLanguage.h"

#include <QAbstractItemModel>
#include <QSqlQuery>

namespace {

// Every test starts from two vehicles: CAR1 with readings 1000 and 2000, and CAR2 with one reading
// of 5000. CAR1 is the session's current vehicle, so a check can tell a change to CAR1's readings
// from one that reaches CAR2's.
class OdometerPageTest : public VehiclePagesFixture<OdometerPage> {
protected:
    void SetUp() override
    {
        VehiclePagesFixture::SetUp();
        Builders::addVehicle(conn(), {.idName = "CAR1"});
        Builders::addVehicle(conn(), {.idName = "CAR2"});
        Builders::addReading(conn(), {.vehicle = "CAR1", .odometer = 1000});
        Builders::addReading(conn(), {.vehicle = "CAR1", .odometer = 2000});
        Builders::addReading(conn(), {.vehicle = "CAR2", .odometer = 5000});
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
    }
    // Counts a vehicle's rows in ODOREADING straight from the database, so the checks see what was
    // written rather than what the page's dataset holds.
    int readings(const char* vehicle)
    {
        return count("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = ?", {QString::fromLatin1(vehicle)});
    }
};

TEST_F(OdometerPageTest, ListsTheReadingsOfTheVehicleItWasOpenedFor)
{
    // A reading stored by another page after start-up is listed when the page opens.
    dm.dataset("tblOdo");
    // The dataset was asked for before this insert, so the 3 rows expected below (1000, 2000 and
    // 2500) show that the page read CAR1's readings again on opening. CAR2's 5000 is never listed.
    Builders::addReading(conn(), {.vehicle = "CAR1", .odometer = 2500});
    openPage();
    EXPECT_EQ(page->dataset().rowCount(), 3);
    EXPECT_TRUE(enabled("btnDeleteAllOdo"));
    EXPECT_TRUE(enabled("btnDeleteOdo"));
}

// The source words in the grid: one the program stored in English shows in the language in
// force, as on the Main page; one stored in another language, or typed, as stored.
TEST_F(OdometerPageTest, TheSourceWordsShowInTheLanguageInForce)
{
    const ShippedLanguage language(QStringLiteral("de"));
    // Expense is stored in English and shown translated. Kraftstoff is already German and is shown
    // as stored.
    const qint64 english = Builders::addReading(conn(), {.vehicle = "CAR1", .odometer = 2600, .source = "Expense"});
    const qint64 german = Builders::addReading(conn(), {.vehicle = "CAR1", .odometer = 2700, .source = "Kraftstoff"});
    openPage();
    // Reads what the grid's model shows in a reading's SOURCE cell, locating the row by id and the
    // column by name, so the check sees the displayed word and not the stored value.
    const auto shown = [this](qint64 id) {
        const QAbstractItemModel* grid = page->grid()->model();
        return grid->data(grid->index(page->dataset().findId(id), page->dataset().columnIndex(QStringLiteral("SOURCE"))))
            .toString();
    };
    EXPECT_EQ(shown(english), "Ausgabe");
    EXPECT_EQ(shown(german), "Kraftstoff");
    // The table keeps the English word; only the display is translated.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOURCE FROM ODOREADING WHERE ID = ?"), {english}).toString(), "Expense");
    // Switching to English on the open page changes the shown word without reopening the page.
    language.apply(QStringLiteral("en"));
    EXPECT_EQ(shown(english), "Expense");
}

// One Delete All run: the rights level, the dialog expected with its text and the answer given,
// and how many of CAR1's two readings remain.
struct DeleteAllCase {
    const char* name;
    const char* level;
    Dialogs::Kind dialog;
    const char* text;
    Dialogs::Answer answer;
    int car1Left;
};
// Lets gtest print a case by its name. The name generator of the instantiation uses the same
// field.
void PrintTo(const DeleteAllCase& c, std::ostream* out)
{
    *out << c.name;
}

class OdometerDeleteAll : public OdometerPageTest, public ::testing::WithParamInterface<DeleteAllCase> {};

TEST_P(OdometerDeleteAll, RemovesOnlyTheListedVehiclesReadings)
{
    const DeleteAllCase c = GetParam();
    // With the empty level the question is asked. With ,N,S, the warning comes instead and nothing
    // is deleted.
    Session::instance().setRights(QString::fromLatin1(c.level), QString(), false);
    openPage();
    // Taken after opening, so only commits caused by the click are counted.
    const int commitsBefore = odometerCommits;
    dialogs.expect(c.dialog, QString::fromLatin1(c.text), c.answer);
    click("btnDeleteAllOdo");
    EXPECT_EQ(readings("CAR1"), c.car1Left);
    EXPECT_EQ(readings("CAR2"), 1);
    // The page's rows follow the database: 0 after a confirmed delete, 2 otherwise.
    EXPECT_EQ(page->dataset().rowCount(), c.car1Left);
    // The commit tells the Main page figures that the readings changed.
    EXPECT_EQ(odometerCommits > commitsBefore, c.car1Left == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OdometerDeleteAll,
    ::testing::Values(DeleteAllCase{"Confirmed", "", Dialogs::Kind::Question, "Delete all 2 readings of CAR1?",
                                    Dialogs::Answer::Yes, 0},
                      DeleteAllCase{"Declined", "", Dialogs::Kind::Question, "Delete all 2 readings of CAR1?",
                                    Dialogs::Answer::No, 2},
                      DeleteAllCase{"NoDeleteRight", ",N,S,", Dialogs::Kind::Warning, "You have no right to delete!",
                                    Dialogs::Answer::Ok, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The question counts the readings in the language's words: one reading is no plural.
TEST_F(OdometerPageTest, DeleteAllOfOneReadingAsksInTheSingular)
{
    // CAR2 has exactly one reading, so the question counts 1 and uses the singular.
    Session::instance().setCurrentVehicle(QStringLiteral("CAR2"));
    openPage();
    // Answering No keeps the reading, so the same click can be made again in German.
    dialogs.expect(Kind::Question, "Delete 1 reading of CAR2?", Answer::No);
    click("btnDeleteAllOdo");
    EXPECT_EQ(readings("CAR2"), 1);
    {
        // German is in force only inside this block, for the second question.
        const ShippedLanguage language(QStringLiteral("de"));
        dialogs.expect(Kind::Question, "1 Kilometerstand von CAR2 löschen?", Answer::No);
        click("btnDeleteAllOdo");
    }
    EXPECT_EQ(readings("CAR2"), 1);
}

TEST_F(OdometerPageTest, DeleteOfOneReadingRecomputesTheMainPageFigures)
{
    openPage();
    // Selects the row the single Delete acts on; one of CAR1's two readings stays.
    page->dataset().first();
    const int commitsBefore = odometerCommits;
    dialogs.expect(Kind::Question, "Delete the odometer reading", Answer::Yes);
    click("btnDeleteOdo");
    EXPECT_EQ(readings("CAR1"), 1);
    EXPECT_GT(odometerCommits, commitsBefore);
}

struct AddCase {
    const char* name;
    const char* level;
    // The decimal separator set before the page opens; the typed text is read with it.
    char separator;
    const char* typed; // nullptr: the input box is cancelled
    const char* refusal; // the message shown instead of storing; nullptr: stored
    // The value expected in ODOMETER when the reading is stored; it is not read otherwise.
    double stored;
    const char* question = nullptr; // asked before storing, with this answer
    Dialogs::Answer answer = Dialogs::Answer::Yes;
};
void PrintTo(const AddCase& c, std::ostream* out)
{
    *out << c.name;
}

class OdometerAddManually : public OdometerPageTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(OdometerAddManually, StoresATypedNumberAndRefusesTheRest)
{
    const AddCase c = GetParam();
    // A fixed date lets the stored DATE be compared with Clock::today() formatted as yyyy-MM-dd.
    fixToday(QDate(2024, 3, 1));
    setDecimalSeparator(QLatin1Char(c.separator));
    Session::instance().setRights(QString::fromLatin1(c.level), QString(), false);
    openPage();
    const int commitsBefore = odometerCommits;
    // A missing right is refused before the input box, so no input is expected in that case. A
    // refused value is warned about after the input box.
    const bool rightRefused = c.refusal && QString::fromLatin1(c.refusal).startsWith("You have no right");
    if (!rightRefused)
        dialogs.expectInput("Please give the actual odometer value!",
                            c.typed ? std::optional<QString>(QString::fromLatin1(c.typed)) : std::nullopt);
    if (c.refusal)
        dialogs.expect(Kind::Warning, QString::fromLatin1(c.refusal));
    if (c.question)
        dialogs.expect(Kind::Question, QString::fromLatin1(c.question), c.answer);
    click("btnAddOdometer");

    // A reading is stored only when text was typed, nothing refused it and any question was
    // answered Yes. BelowTheReadingsDeclined is answered No, so CAR1 keeps its 2 readings.
    const bool stored = c.typed && !c.refusal && (!c.question || c.answer == Answer::Yes);
    EXPECT_EQ(readings("CAR1"), stored ? 3 : 2);
    EXPECT_EQ(readings("CAR2"), 1);
    EXPECT_EQ(odometerCommits > commitsBefore, stored);
    if (stored) {
        // The highest ID is the reading just added.
        QSqlQuery q = conn().exec("SELECT ODOMETER, SOURCE, CREATEDBY, \"DATE\" FROM ODOREADING "
                                  "WHERE VEHICLEID = 'CAR1' ORDER BY ID DESC LIMIT 1");
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.stored);
        EXPECT_EQ(q.value(1).toString(), "User input");
        EXPECT_EQ(q.value(2).toString(), "admin");
        EXPECT_EQ(q.value(3).toString(), Clock::today().toString("yyyy-MM-dd"));
        EXPECT_EQ(page->dataset().rowCount(), 3);
    }
}

// EqualToTheHighest matches CAR1's top reading of 2000 and is stored without a question. With ','
// as the separator, 2500,5 is stored as 2500.5, while OtherSeparator refuses 2500.5 under ','.
INSTANTIATE_TEST_SUITE_P(
    Cases, OdometerAddManually,
    ::testing::Values(AddCase{"Number", "", '.', "2500.5", nullptr, 2500.5},
                      AddCase{"EqualToTheHighest", "", '.', "2000", nullptr, 2000},
                      // Below the readings (from 1000) it would become the first odometer.
                      AddCase{"BelowTheReadingsConfirmed", "", '.', "10", nullptr, 10,
                              "The first odometer of \"CAR1\" is 1000; 10 is below it", Dialogs::Answer::Yes},
                      AddCase{"BelowTheReadingsDeclined", "", '.', "10", nullptr, 0,
                              "The first odometer of \"CAR1\" is 1000; 10 is below it", Dialogs::Answer::No},
                      AddCase{"DecimalComma", "", ',', "2500,5", nullptr, 2500.5},
                      AddCase{"NotANumber", "", '.', "abc", "\"Odometer\" is not a number: \"abc\"", 0},
                      AddCase{"OtherSeparator", "", ',', "2500.5", "with \",\" as the decimal separator", 0},
                      AddCase{"Negative", "", '.', "-100", "\"Odometer\" cannot be negative", 0},
                      // What is expected, without inviting a reading of 0.
                      AddCase{"NegativeSaysWhatIsExpected", "", '.', "-100", "Type the value without a minus sign", 0},
                      AddCase{"Cancelled", "", '.', nullptr, nullptr, 0},
                      AddCase{"NoCreateRight", ",S,D,", '.', "2500", "You have no right to create!", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The question about a low reading comes only for a value below the first odometer the Main
// page shows: the vehicle's lowest reading, or its purchase odometer below that.
struct FirstOdometerCase {
    const char* name;
    std::optional<double> purchase; // the vehicle's purchase odometer
    const char* typed;
    const char* question; // nullptr: stored without a question
};
void PrintTo(const FirstOdometerCase& c, std::ostream* out)
{
    *out << c.name;
}

class OdometerFirstQuestion : public OdometerPageTest,
                              public ::testing::WithParamInterface<FirstOdometerCase> {};

TEST_P(OdometerFirstQuestion, AsksOnlyBelowTheFirstOdometer)
{
    const FirstOdometerCase c = GetParam();
    // VAN's readings start at 10000. With a purchase odometer of 9000, the first odometer becomes
    // 9000.
    Builders::addVehicle(conn(), {.idName = "VAN", .purchaseOdometer = c.purchase});
    Builders::addReading(conn(), {.vehicle = "VAN", .odometer = 10000});
    Builders::addReading(conn(), {.vehicle = "VAN", .odometer = 12000});
    Session::instance().setCurrentVehicle(QStringLiteral("VAN"));
    openPage();
    // Every case expects the typed value to be stored, with the question answered Yes where one is
    // asked.
    dialogs.expectInput("Please give the actual odometer value!", QString::fromLatin1(c.typed));
    if (c.question)
        dialogs.expect(Kind::Question, QString::fromLatin1(c.question), Answer::Yes);
    click("btnAddOdometer");
    // No expected dialog is left over: a question that was expected but never asked would remain
    // pending here.
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = 'VAN' AND ODOMETER = ?",
                    {QString::fromLatin1(c.typed).toDouble()}),
              1);
}

// AbovePurchaseBelowTheReadings: 9500 is below the lowest reading of 10000 but above the purchase
// odometer of 9000, so nothing is asked. BelowThePurchaseOdometer: 8500 is below 9000, so the
// question names 9000.
INSTANTIATE_TEST_SUITE_P(
    Cases, OdometerFirstQuestion,
    ::testing::Values(
        FirstOdometerCase{"BelowTheFirst", std::nullopt, "9500", "The first odometer of \"VAN\" is 10000; 9500 is below it"},
        FirstOdometerCase{"BetweenTheFirstAndTheLast", std::nullopt, "10900", nullptr},
        FirstOdometerCase{"AboveTheLast", std::nullopt, "12500", nullptr},
        FirstOdometerCase{"AbovePurchaseBelowTheReadings", 9000, "9500", nullptr},
        FirstOdometerCase{"BelowThePurchaseOdometer", 9000, "8500", "The first odometer of \"VAN\" is 9000; 8500 is below it"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
