// The Document page offscreen: its two filter boxes as predicates, New and Save with the box
// "Only active documents", empty pickers stored as NULL, a saved row hidden by a box, and the
// expiry colours.
#include "modules/documents/DocumentPage.h"

#include "pages/record/RowColouring.h"
#include "support/PageTest.h"

#include <QCheckBox>

#include <algorithm>
#include <set>

namespace {

// The current vehicle's name would break a filter made by pasting it into a statement.
const QString van = QStringLiteral("O'Neil's van");
// A second vehicle, so the vehicle box has another vehicle's documents to hide.
const QString other = QStringLiteral("Other car");

// A using-declaration makes the protected RecordPage::rowColour callable from the tests, and the
// constructors are inherited unchanged.
class ColouredDocuments : public DocumentPage {
public:
    using DocumentPage::DocumentPage;
    using RecordPage::rowColour;
};

class DocumentPageTest : public PageTest<ColouredDocuments> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The van is made the current vehicle, and its quoted name is the one the
        // "docfiltervehicle" box filters by.
        Session::instance().setCurrentVehicle(van);
        Builders::addVehicle(conn(), {.idName = van});
        Builders::addVehicle(conn(), {.idName = other});
    }

    QCheckBox* box(const char* name) const { return widget<QCheckBox>(QLatin1String(name)); }
    QCheckBox* vehicleOnly() const { return box("docfiltervehicle"); }
    QCheckBox* activeOnly() const { return box("docfilteractive"); }

    // Collects the NAME of each dataset row into a set, so the comparison ignores row order.
    std::set<QString> listed() const
    {
        std::set<QString> names;
        const Dataset& ds = page->dataset();
        for (int r = 0; r < ds.rowCount(); ++r)
            names.insert(ds.value(r, QStringLiteral("NAME")).toString());
        return names;
    }
};

struct FilterCase {
    const char* name;
    bool vehicle;
    bool active;
    std::set<QString> listed;
};

// Gives gtest the case name to print instead of the struct's bytes.
void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class DocumentFilters : public DocumentPageTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(DocumentFilters, ListOnlyWhatTheBoxesAskFor)
{
    const FilterCase& c = GetParam();
    // Six documents: active and inactive ones for the van, for the other car and with no vehicle.
    for (const auto& [vehicle, name, active] :
         {std::tuple{van, "van active", true}, {van, "van inactive", false}, {other, "other active", true},
          {other, "other inactive", false}, {QString(), "none active", true}, {QString(), "none inactive", false}})
        Builders::addDocument(conn(), {.vehicle = vehicle, .name = QLatin1String(name), .active = active});
    openPage();
    EXPECT_EQ(page->dataset().rowCount(), 6);
    vehicleOnly()->setChecked(c.vehicle);
    activeOnly()->setChecked(c.active);
    // The boxes combine as AND. The vehicle box keeps only the current vehicle's rows, so
    // documents without a vehicle go too, and "Both" leaves just "van active".
    EXPECT_EQ(listed(), c.listed);
    // Opening the module again shows every document.
    page->prepare();
    EXPECT_FALSE(vehicleOnly()->isChecked());
    EXPECT_FALSE(activeOnly()->isChecked());
    EXPECT_EQ(page->dataset().rowCount(), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, DocumentFilters,
    ::testing::Values(FilterCase{"None", false, false,
                                 {"van active", "van inactive", "other active", "other inactive", "none active",
                                  "none inactive"}},
                      FilterCase{"Active", false, true, {"van active", "other active", "none active"}},
                      FilterCase{"Vehicle", true, false, {"van active", "van inactive"}},
                      FilterCase{"Both", true, true, {"van active"}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentPageTest, ExpiryColoursFollowToday)
{
    // Colours are checked only with ColouredGrid switched on, and against a fixed today of
    // 2024-06-15.
    setConfig(ConfigKeys::ColouredGrid, true);
    fixToday(QDate(2024, 6, 15));
    const struct {
        bool active;
        QDate expiration;
        quint32 colour;
    } rows[] = {
        {true, QDate(), RowColouring::Base},
        {true, QDate(2024, 8, 1), RowColouring::Ok},
        {true, QDate(2024, 6, 25), RowColouring::DueSoon}, // within the 15 reminder days
        {true, QDate(2024, 6, 14), RowColouring::Overdue},
        {false, QDate(2024, 6, 14), RowColouring::InactiveOrClosed},
    };
    std::vector<qint64> ids;
    for (const auto& r : rows)
        ids.push_back(Builders::addDocument(conn(), {.active = r.active, .expiration = r.expiration}));
    openPage();
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(page->rowColour(page->dataset().findId(ids[i])), rows[i].colour) << i;
}

// A document just saved is the selected one: its file can be attached at once.
TEST_F(DocumentPageTest, AttachFileFollowsTheSavedDocument)
{
    openPage();
    click("btnNewDocument");
    type("dbdocumentname", "Registration");
    // An unsaved new document cannot take a file. The enabled button after Save shows the new row
    // became the current record.
    EXPECT_FALSE(enabled("btnAttachDocumentFile"));
    click("btnSaveDocument");
    ASSERT_EQ(count("SELECT COUNT(*) FROM DOCUMENT WHERE NAME = 'Registration'"), 1);
    EXPECT_TRUE(enabled("btnAttachDocumentFile"));
}

TEST_F(DocumentPageTest, NewClearsOnlyActiveUntilSaveAndEmptyPickersAreStoredAsNull)
{
    openPage();
    activeOnly()->setChecked(true);
    click("btnNewDocument");
    ASSERT_TRUE(page->newRecordInProgress());
    // New unchecks "Only active documents" and disables it while the record is unsaved.
    EXPECT_FALSE(activeOnly()->isChecked());
    EXPECT_FALSE(activeOnly()->isEnabled());

    type("dbdocumentname", "Registration");
    click("btnSaveDocument");
    // The vehicle, person and type pickers were left untouched and arrive as NULL, not as empty
    // text.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DOCUMENT WHERE NAME = 'Registration' AND VEHICLEID IS NULL AND "
                    "PEOPLEID IS NULL AND DOCTYPE IS NULL AND CREATEDBY = 'admin'"),
              1);
    // After Save the box is enabled again but stays unchecked.
    EXPECT_TRUE(activeOnly()->isEnabled());
    EXPECT_FALSE(activeOnly()->isChecked());
}

TEST_F(DocumentPageTest, ASavedDocumentTheBoxesHideShowsWithBothCleared)
{
    const qint64 id = Builders::addDocument(conn(), {.vehicle = van, .name = QStringLiteral("Policy")});
    openPage();
    // Policy is listed with both boxes checked, then moved to the other car, which the vehicle box
    // would hide.
    vehicleOnly()->setChecked(true);
    activeOnly()->setChecked(true);
    clickRow(id);
    pick("dbdocumentvehicle", other);
    dialogs.expect(Kind::Information, "Record visibility changed, so filtering has been disabled!");
    click("btnSaveDocument");
    // The move is saved, both boxes are cleared with an information message, and Policy stays the
    // current record instead of vanishing from the list.
    EXPECT_EQ(scalar("SELECT VEHICLEID FROM DOCUMENT WHERE ID = ?", {id}).toString(), other);
    EXPECT_FALSE(vehicleOnly()->isChecked());
    EXPECT_FALSE(activeOnly()->isChecked());
    EXPECT_EQ(currentId(), id);
}

struct ReplacedFileCase {
    const char* name;
    bool shownFirst;    // the row was clicked before the other installation wrote
    int theirLength;    // the length of the file the other installation put into a row
    bool sameRow;       // into the row saved, else into another row
    // Whether Save must be refused with a warning and leave the row as it was.
    bool conflict;
};

void PrintTo(const ReplacedFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class DocumentReplacedFile : public DocumentPageTest, public ::testing::WithParamInterface<ReplacedFileCase> {};

// The documents are read with their files' lengths only: a file that another installation
// replaced after the row was clicked, or by a file of another length before, makes Save a
// conflict that writes nothing; a row whose file nobody touched saves.
TEST_P(DocumentReplacedFile, SaveIsAConflictOnlyWhenTheRowsFileWasReplaced)
{
    const ReplacedFileCase& c = GetParam();
    // Both rows start with 3000-byte files, so a replacement of the same length can only be
    // noticed by a row that was shown before it.
    const qint64 first = Builders::addDocument(conn(), {.vehicle = van, .name = QStringLiteral("First"),
                                                        .file = QByteArray(3000, 'a'), .path = QStringLiteral("/a.pdf")});
    const qint64 saved = Builders::addDocument(conn(), {.vehicle = van, .name = QStringLiteral("Saved"),
                                                        .file = QByteArray(3000, 'b'), .path = QStringLiteral("/b.pdf")});
    openPage();
    clickRow(first);
    // Showing the saved row first lets the page see its file before the other write lands.
    if (c.shownFirst)
        clickRow(saved);
    {
        // A second connection to the same database file acts as the other installation. Closing
        // its scope ends that connection before the page acts again.
        Connection other(db.path());
        other.exec(QStringLiteral("UPDATE DOCUMENT SET FILE = ? WHERE ID = ?"),
                   {QByteArray(c.theirLength, 'x'), c.sameRow ? saved : first});
    }
    clickRow(saved);
    type("dbdocumentname", "Mine");
    if (c.conflict)
        dialogs.expect(Kind::Warning, "changed or deleted this record");
    click("btnSaveDocument");
    // A conflict leaves the old name "Saved". Otherwise "Mine" is written.
    EXPECT_EQ(scalar("SELECT NAME FROM DOCUMENT WHERE ID = ?", {saved}).toString(), c.conflict ? "Saved" : "Mine");
    // The file's length is whatever the other connection left: its length when it wrote into the
    // saved row, or the original 3000.
    EXPECT_EQ(scalar("SELECT length(FILE) FROM DOCUMENT WHERE ID = ?", {saved}).toInt(),
              c.sameRow ? c.theirLength : 3000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentReplacedFile,
    ::testing::Values(ReplacedFileCase{"ShownThenReplacedBySameLength", true, 3000, true, true},
                      ReplacedFileCase{"ReplacedByAnotherLengthBeforeShown", false, 2000, true, true},
                      ReplacedFileCase{"AnotherRowsFileReplaced", true, 3000, false, false}),
    [](const ::testing::TestParamInfo<ReplacedFileCase>& info) { return std::string(info.param.name); });

} // namespace
