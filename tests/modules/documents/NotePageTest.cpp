// The Note page offscreen: "Create Service" (the two questions, what the service holds, the
// refusals of bad answers and missing rights), the closed-record lock, Save's required fields
// and the odometer handed over with the source "Note".
#include "modules/documents/NotePage.h"

#include "data/DisplayFormats.h"
#include "pages/record/RowColouring.h"
#include "support/PageTest.h"

namespace {

const QString noteVan = QStringLiteral("O'Neil's van");
const QDate today(2024, 6, 15);

class ColouredNotes : public NotePage {
public:
    using NotePage::NotePage;
    using RecordPage::rowColour;
};

class NotePageTest : public PageTest<ColouredNotes> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(noteVan);
        Builders::addVehicle(conn(), {.idName = noteVan});
        Builders::addVehicle(conn(), {.idName = QStringLiteral("Other car")});
        // This reading of 12345.5 is the van's last odometer, offered as the default answer.
        // "Other car" gets no reading.
        Builders::addReading(conn(), {.vehicle = noteVan, .odometer = 12345.5});
        fixToday(today);
    }

    int services() { return count("SELECT COUNT(*) FROM SERVICE"); }
    int readings() { return count("SELECT COUNT(*) FROM ODOREADING"); }
    QString noteRow(qint64 id)
    {
        // quote() turns a NULL ODOMETER or MODIFIEDON into the text NULL. A bare NULL would turn
        // the whole concatenation into NULL and hide the other fields.
        return scalar("SELECT NAME || '|' || \"DATE\" || '|' || quote(ODOMETER) || '|' || CLOSED || '|' || "
                      "quote(MODIFIEDON) FROM NOTE WHERE ID = ?",
                      {id})
            .toString();
    }

    // An open note of the van, its page opened on it.
    qint64 openOnNote(bool closed = false)
    {
        // The note's name becomes the service's NAME. The closed argument lets
        // AClosedNoteMakesNoService reuse this setup.
        const qint64 id = Builders::addNote(conn(), {.vehicle = noteVan, .name = QStringLiteral("Brakes squeal"),
                                                     .date = QDate(2024, 6, 1), .closed = closed});
        openPage();
        clickRow(id);
        return id;
    }
};

TEST_F(NotePageTest, CreateServiceWithoutOdometerTakesTodayAndLeavesTheNote)
{
    const qint64 id = openOnNote();
    ASSERT_TRUE(enabled("btnCreateService2"));
    const QString before = noteRow(id);
    const int readingsBefore = readings();

    // The odometer question is answered with empty text, which yields a service without an
    // odometer.
    dialogs.expectInput("odometer value for this service", QString());
    dialogs.expectInput("date for this service", QStringLiteral("2024-06-15"));
    dialogs.expect(Kind::Information, "Selected task has been successfully added!");
    click("btnCreateService2");
    // The two questions offered the vehicle's last odometer and today.
    ASSERT_EQ(dialogs.inputDefaults().size(), 2u);
    EXPECT_EQ(dialogs.inputDefaults()[0], "12345.5");
    EXPECT_EQ(dialogs.inputDefaults()[1], "2024-06-15");

    ASSERT_EQ(services(), 1);
    EXPECT_EQ(scalar("SELECT \"DATE\" || '|' || VEHICLEID || '|' || quote(ODOMETER) || '|' || NAME || '|' || MID || "
                     "'|' || SID || '|' || TYPE || '|' || CREATEDBY FROM SERVICE")
                  .toString(),
              QStringLiteral("2024-06-15|O'Neil's van|NULL|Brakes squeal|16|%1|2|admin").arg(id));
    EXPECT_EQ(noteRow(id), before);
    EXPECT_EQ(readings(), readingsBefore);
    // The note and the odometer readings stay unchanged. Afterwards the button is disabled for
    // this note.
    EXPECT_FALSE(enabled("btnCreateService2"));
}

TEST_F(NotePageTest, CreateServiceTakesATypedOdometerAndDate)
{
    // With a comma separator and the short date form dd.MM.yyyy, the answers are parsed in those
    // forms and stored as 13000.5 and 2024-02-29, a valid leap day.
    setDecimalSeparator(QLatin1Char(','));
    DisplayFormats formats = DisplayFormats::current();
    formats.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    DisplayFormats::setCurrent(formats);
    openOnNote();
    dialogs.expectInput("odometer", QStringLiteral("13000,5"));
    dialogs.expectInput("date", QStringLiteral("29.02.2024"));
    dialogs.expect(Kind::Information, "successfully added");
    click("btnCreateService2");
    EXPECT_EQ(scalar("SELECT \"DATE\" || '|' || ODOMETER FROM SERVICE").toString(), "2024-02-29|13000.5");
}

// A vehicle without fill-ups and readings has no last odometer to offer: the question starts
// empty, and the answer kept as offered gives a service without odometer.
TEST_F(NotePageTest, CreateServiceOffersNoOdometerForAVehicleWithoutReadings)
{
    const QString other = QStringLiteral("Other car");
    // The current vehicle is switched, so the questions concern "Other car", which has no reading.
    Session::instance().setCurrentVehicle(other);
    const qint64 id = Builders::addNote(conn(), {.vehicle = other, .name = QStringLiteral("Door rattles"),
                                                 .date = QDate(2024, 6, 1)});
    openPage();
    clickRow(id);
    dialogs.expectInput("odometer value for this service", QString());
    dialogs.expectInput("date for this service", QStringLiteral("2024-06-15"));
    dialogs.expect(Kind::Information, "Selected task has been successfully added!");
    click("btnCreateService2");
    ASSERT_EQ(dialogs.inputDefaults().size(), 2u);
    EXPECT_EQ(dialogs.inputDefaults()[0], QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SERVICE WHERE VEHICLEID = 'Other car' AND ODOMETER IS NULL"), 1);
    // An empty odometer answer adds no reading for the vehicle.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = 'Other car'"), 0);
}

struct BadAnswers {
    const char* name;
    const char* odometer;
    const char* date;
    Dialogs::Kind kind;
    const char* message;
};

void PrintTo(const BadAnswers& c, std::ostream* os)
{
    *os << c.name;
}

class CreateServiceRefusals : public NotePageTest, public ::testing::WithParamInterface<BadAnswers> {};

// Each bad answer ends in the listed dialog. No service is written, the note is unchanged, and the
// button stays enabled so the user can retry.
TEST_P(CreateServiceRefusals, NothingIsWritten)
{
    const BadAnswers& c = GetParam();
    DisplayFormats formats = DisplayFormats::current();
    formats.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    DisplayFormats::setCurrent(formats);
    const qint64 id = openOnNote();
    const QString before = noteRow(id);
    dialogs.expectInput("odometer", QLatin1String(c.odometer));
    dialogs.expectInput("date", QLatin1String(c.date));
    dialogs.expect(c.kind, QLatin1String(c.message));
    click("btnCreateService2");
    EXPECT_EQ(services(), 0);
    EXPECT_EQ(noteRow(id), before);
    EXPECT_TRUE(enabled("btnCreateService2"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CreateServiceRefusals,
    ::testing::Values(BadAnswers{"BothEmpty", "", " ", Dialogs::Kind::Error, "Missing data"},
                      BadAnswers{"OdometerNoNumber", "abc", "", Dialogs::Kind::Warning, "is not a number"},
                      BadAnswers{"OdometerNegative", "-5", "", Dialogs::Kind::Warning, "cannot be negative"},
                      BadAnswers{"DateNoDate", "", "31.02.2024", Dialogs::Kind::Warning, "is not a date"},
                      BadAnswers{"DateInAnotherForm", "100", "2024-02-01", Dialogs::Kind::Warning, "is not a date"}),
    [](const ::testing::TestParamInfo<BadAnswers>& info) { return std::string(info.param.name); });

TEST_F(NotePageTest, CreateServiceStopsWhenAQuestionIsCancelled)
{
    openOnNote();
    // std::nullopt stands for a cancelled question. Cancelling the odometer question means the
    // date is never asked. The second click cancels at the date question instead.
    dialogs.expectInput("odometer", std::nullopt);
    click("btnCreateService2");
    dialogs.expectInput("odometer", QStringLiteral("100"));
    dialogs.expectInput("date", std::nullopt);
    click("btnCreateService2");
    EXPECT_EQ(services(), 0);
}

TEST_F(NotePageTest, CreateServiceNeedsTheCreateAndTheSaveRight)
{
    openOnNote();
    // ",S," lacks the create right and ",N," lacks the save right. Either one refuses with a
    // warning before any question, since no answer is queued.
    for (const auto& [level, refusal] : {std::pair{",S,", "You have no right to create!"},
                                         std::pair{",N,", "You have no right to save!"}}) {
        Session::instance().setRights(QString::fromLatin1(level), QString(), false);
        dialogs.expect(Kind::Warning, refusal); // before any question
        click("btnCreateService2");
        EXPECT_EQ(services(), 0) << level;
    }
}

TEST_F(NotePageTest, AClosedNoteMakesNoService)
{
    openOnNote(true);
    // A closed note keeps Create Service disabled.
    EXPECT_FALSE(enabled("btnCreateService2"));
}

TEST_F(NotePageTest, ANewNoteStartsWithoutADateAndHandsItsOdometerOver)
{
    openPage();
    click("btnNewNote");
    // A new note starts with two spaces as its text and an empty date.
    EXPECT_EQ(page->editorText(QStringLiteral("NOTE")), "  ");
    EXPECT_EQ(page->editorText(QStringLiteral("DATE")), "");
    type("dbnotename", "Oil stain");
    type("dbnotedate", "2024-06-14");
    type("dbnoteodometer", "13000");
    click("btnSaveNote");
    EXPECT_EQ(count("SELECT COUNT(*) FROM NOTE WHERE VEHICLEID = 'O''Neil''s van' AND NAME = 'Oil stain'"), 1);
    // The odometer typed into the note is saved as a reading with SOURCE 'Note'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE ODOMETER = 13000 AND SOURCE = 'Note'"), 1);
}

TEST_F(NotePageTest, ReminderColoursFollowTodayAndClosedNotesAreGrey)
{
    setConfig(ConfigKeys::ColouredGrid, true);
    const struct {
        bool closed;
        QDate reminder;
        quint32 colour;
    } rows[] = {
        {false, QDate(), RowColouring::Base},
        {false, QDate(2024, 8, 1), RowColouring::Ok},
        {false, QDate(2024, 6, 25), RowColouring::DueSoon}, // within the 15 reminder days
        {false, QDate(2024, 6, 14), RowColouring::Overdue},
        {true, QDate(2024, 6, 14), RowColouring::InactiveOrClosed},
    };
    std::vector<qint64> ids;
    for (const auto& r : rows)
        ids.push_back(Builders::addNote(conn(), {.vehicle = noteVan, .closed = r.closed, .reminder = r.reminder}));
    openPage();
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(page->rowColour(page->dataset().findId(ids[i])), rows[i].colour) << i;
}

} // namespace
