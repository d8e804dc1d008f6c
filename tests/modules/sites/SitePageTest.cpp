// The Sites page and the Main page's site filter offscreen: a saved site shows in the Main
// page's picker at once; choosing it narrows the vehicle list and the people and partner pages
// (with their radios), gives new rows the site and announces rows saved for another site as
// hidden; picking a vehicle of a site chooses that site; a site still in use is not deleted.
#include "modules/sites/SitePage.h"

#include "app/MainPage.h"
#include "data/Dataset.h"
#include "data/SiteFilter.h"
#include "modules/partners/PartnerPage.h"
#include "modules/people/PeoplePage.h"
#include "pages/record/PickCombo.h"
#include "shell/ErrorLog.h"

#include "support/CommitNotices.h"
#include "support/PageTest.h"
#include "support/ShippedLanguage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>

namespace {

// Size in bytes of the error log file, which QFileInfo reports as 0 while the file does not exist;
// it is compared before and after an action to show that nothing was logged.
qint64 errorLogSize()
{
    return QFileInfo(ErrorLog::fileName()).size();
}

// Every test starts with two active sites, North and South, which the Main page's picker and the
// filter choose from; only North's row ID is kept, for clicking it in the page's grid.
class SitePageTest : public PageTest<SitePage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        north = Builders::insertRow(conn(), "SITE", {{"NAME", "North"}, {"ACTIVE", 1}});
        Builders::insertRow(conn(), "SITE", {{"NAME", "South"}, {"ACTIVE", 1}});
    }
    // Builds and attaches a Main page on the same data module, whose site picker and hint label
    // the tests read; the caller must keep the returned pointer alive while they are read.
    std::unique_ptr<MainPage> mainPage()
    {
        auto main = std::make_unique<MainPage>(dm);
        main->attach();
        return main;
    }
    // The IDNAME of every row of the active-vehicle dataset in its row order, which is what the
    // site filter narrows.
    QStringList listedVehicles()
    {
        Dataset& ds = dm.dataset(QStringLiteral("tblActiveVehicle"));
        QStringList names;
        for (int r = 0; r < ds.rowCount(); ++r)
            names << ds.value(r, QStringLiteral("IDNAME")).toString();
        return names;
    }
    // Writes the site straight into VEHICLE without going through any page, then refreshes the
    // dataset so its rows are read again with the new site.
    void setVehicleSite(const QString& vehicle, const QString& site)
    {
        conn().exec(QStringLiteral("UPDATE VEHICLE SET SITE = ? WHERE IDNAME = ?"), {site, vehicle});
        dm.dataset(QStringLiteral("tblActiveVehicle")).refresh();
    }
    qint64 north = 0;
};

// A new site saved with no type stores TYPE as NULL and the logged-in user as creator; once the
// commit notices are delivered the Main picker lists it, sorted before North and South.
TEST_F(SitePageTest, ASavedSiteShowsInTheMainPickerAndTheTypeIsNullWhenEmpty)
{
    auto main = mainPage();
    openPage();
    click("btnNewSite");
    type("dbsitename", "East");
    click("btnSaveSite");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SITE WHERE NAME = 'East' AND TYPE IS NULL AND CREATEDBY = 'admin'"), 1);
    CommitNotices::deliver();
    auto* picker = main->findChild<PickCombo*>(QStringLiteral("dbsiteslist"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->items(), QStringList({"East", "North", "South"}));
}

// A partner still naming North keeps the site in use: after the delete is confirmed the user gets
// a warning, the row stays and the error log does not grow, so the refusal is a message and not a
// logged error.
TEST_F(SitePageTest, ASiteInUseIsNotDeletedAndTheUserIsToldWhy)
{
    Builders::insertRow(conn(), "PARTNER", {{"NAME", "Depot garage"}, {"ACTIVE", 1}, {"SITE", "North"}});
    openPage();
    clickRow(north);
    const qint64 logBefore = errorLogSize();
    // The dialogs are expected in the order they appear: the confirmation, answered Yes, then the
    // refusal.
    dialogs.expect(Kind::Question, "Delete \"North\"?", Answer::Yes);
    dialogs.expect(Kind::Warning, "This record cannot be deleted: it is still used by");
    click("btnDeleteSite");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SITE WHERE NAME = 'North'"), 1);
    EXPECT_EQ(errorLogSize(), logBefore);
}

// Renaming the chosen site carries the filter and the Main picker to the new name; the row keeps
// its ID, so the same click finds it again. Unticking Active on the chosen site then lifts the
// filter and puts the hint back to "...".
TEST_F(SitePageTest, RenamingOrDeactivatingTheChosenSiteMovesTheFilter)
{
    auto main = mainPage();
    dm.siteFilter().choose(QStringLiteral("North"));
    openPage();
    clickRow(north);
    type("dbsitename", "North Depot");
    click("btnSaveSite");
    CommitNotices::deliver();
    EXPECT_EQ(dm.siteFilter().site(), "North Depot");
    EXPECT_EQ(main->findChild<PickCombo*>(QStringLiteral("dbsiteslist"))->value(), "North Depot");

    clickRow(north);
    widget<QCheckBox>(QStringLiteral("dbsiteactive"))->click();
    click("btnSaveSite");
    CommitNotices::deliver();
    EXPECT_FALSE(dm.siteFilter().isChosen());
    EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("lbsitemessage"))->text(), "...");
}

// Of the four vehicles, S2 old is inactive and so is never listed although it belongs to North:
// with North chosen only N1 and the site-less Free remain, and after the reset S1 comes back. The
// three batches of P1 belong to North, South and no site, so North leaves two of them and the
// reset three.
TEST_F(SitePageTest, TheMainPickerNarrowsTheVehicleListAndTheResetLiftsIt)
{
    Builders::addVehicle(conn(), {.idName = "N1"});
    Builders::addVehicle(conn(), {.idName = "S1"});
    Builders::addVehicle(conn(), {.idName = "Free"});
    Builders::addVehicle(conn(), {.idName = "S2 old", .active = false});
    setVehicleSite("N1", "North");
    setVehicleSite("S1", "South");
    setVehicleSite("S2 old", "North");
    Builders::addPart(conn(), {.partNumber = "P1"});
    // A null QVariant leaves the third batch without a site.
    for (const QVariant& site : {QVariant(QStringLiteral("North")), QVariant(QStringLiteral("South")), QVariant()}) {
        const qint64 batch = Builders::addBatch(conn(), {.partNumber = "P1", .inStock = 1});
        conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET SITE = ? WHERE ID = ?"), {site, batch});
    }
    // The reference is taken before the pick and read only after the reset, so it must be the same
    // dataset object the filter narrows.
    Dataset& batches = dm.dataset(QStringLiteral("tblPartInventory"));
    auto main = mainPage();
    UserInput::pick(main.get(), QStringLiteral("dbsiteslist"), QStringLiteral("North"));
    EXPECT_EQ(dm.siteFilter().site(), "North");
    EXPECT_EQ(listedVehicles(), QStringList({"N1", "Free"}));
    EXPECT_EQ(dm.dataset(QStringLiteral("tblPartInventory")).rowCount(), 2);
    EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("lbsitemessage"))->text(),
              "This vehicle belongs to a site, so relevant modules will be filtered accordingly!");
    // The reset lifts the filter: every active vehicle and batch is listed again and the hint
    // returns to "...".
    UserInput::click(main.get(), QStringLiteral("btnResetSiteFilter"));
    EXPECT_FALSE(dm.siteFilter().isChosen());
    EXPECT_EQ(listedVehicles(), QStringList({"N1", "S1", "Free"}));
    EXPECT_EQ(batches.rowCount(), 3);
    EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("lbsitemessage"))->text(), "...");
}

// The hint of a chosen site follows a switch of the language; without a site the label keeps
// its "..." in any language.
TEST_F(SitePageTest, TheHintOfAChosenSiteFollowsTheLanguage)
{
    auto main = mainPage();
    auto* hint = main->findChild<QLabel*>(QStringLiteral("lbsitemessage"));
    // The language starts as English; each case below applies its code in turn.
    const ShippedLanguage language(QStringLiteral("en"));
    UserInput::pick(main.get(), QStringLiteral("dbsiteslist"), QStringLiteral("North"));
    const struct {
        const char* code;
        bool chosen;
        const char* shown;
    } cases[] = {
        {"de", true, "Dieses Fahrzeug gehört zu einem Standort, daher werden die betreffenden Module entsprechend gefiltert!"},
        {"en", true, "This vehicle belongs to a site, so relevant modules will be filtered accordingly!"},
        {"de", false, "..."},
        {"en", false, "..."},
    };
    for (const auto& c : cases) {
        // The reset is clicked only while a site is still chosen, so it runs once, before the
        // first case without a site, and the last case finds the filter already cleared.
        if (!c.chosen && dm.siteFilter().isChosen())
            UserInput::click(main.get(), QStringLiteral("btnResetSiteFilter"));
        language.apply(QString::fromLatin1(c.code));
        // The language code is streamed into a failure so the failing case is named.
        EXPECT_EQ(hint->text(), QString::fromUtf8(c.shown)) << c.code;
    }
}

// Selecting N1 with no site chosen chooses North and still selects the vehicle. With South picked
// by hand, selecting the site-less Free keeps South, and the list holds only Free because N1
// belongs to North.
TEST_F(SitePageTest, PickingAVehicleOfASiteChoosesItsSiteOnlyWhileNoneIsChosen)
{
    Builders::addVehicle(conn(), {.idName = "Free"});
    Builders::addVehicle(conn(), {.idName = "N1"});
    setVehicleSite("N1", "North");
    auto main = mainPage();
    main->selectVehicle(QStringLiteral("N1"));
    EXPECT_EQ(dm.siteFilter().site(), "North");
    EXPECT_EQ(main->selectedVehicle(), "N1");
    EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("lbsitemessage"))->text(),
              "This vehicle belongs to a site, so relevant modules will be filtered accordingly!");

    UserInput::pick(main.get(), QStringLiteral("dbsiteslist"), QStringLiteral("South"));
    main->selectVehicle(QStringLiteral("Free"));
    EXPECT_EQ(dm.siteFilter().site(), "South");
    EXPECT_EQ(listedVehicles(), QStringList({"Free"}));
}

// The people and partner pages with "North" chosen: the same steps for both.
struct SitedPage {
    const char* name;
    // Builds the page for this run on the data module it is given.
    std::function<std::unique_ptr<RecordPage>(DataModule&)> make;
    const char* table;
    const char* nameColumn;
    const char* nameEdit;
    const char* siteCombo;
    const char* newButton;
    const char* saveButton;
    const char* activeRadio;
    const char* allRadio;
};

// Both pages' tests start with sites North and South and four rows in the page's table: one of
// North, one whose SITE is NULL, one whose SITE is an empty string and one of South.
class SitedPageTest : public LoggedInDatabase, public ::testing::WithParamInterface<SitedPage> {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        for (const char* site : {"North", "South"})
            Builders::insertRow(conn(), "SITE", {{"NAME", site}, {"ACTIVE", 1}});
        const SitedPage& p = GetParam();
        const QString name = QLatin1String(p.nameColumn);
        northRow = Builders::insertRow(conn(), p.table, {{name, "Of North"}, {"ACTIVE", 1}, {"SITE", "North"}});
        Builders::insertRow(conn(), p.table, {{name, "Of None"}, {"ACTIVE", 1}});
        // No SITE row has an empty name, so foreign keys are off only for this insert and back on
        // for every later write.
        conn().exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        Builders::insertRow(conn(), p.table, {{name, "Of Empty"}, {"ACTIVE", 1}, {"SITE", ""}});
        conn().exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        Builders::insertRow(conn(), p.table, {{name, "Of South"}, {"ACTIVE", 1}, {"SITE", "South"}});
    }
    // The page is destroyed before the database fixture tears down, since it was built on that
    // fixture's data module.
    void TearDown() override
    {
        page.reset();
        LoggedInDatabase::TearDown();
    }
    // Builds the page for this run and shows it at 1200 by 800, then runs rowClick and prepare
    // before the test reads its dataset or widgets.
    void open()
    {
        page = GetParam().make(dm);
        page->resize(1200, 800);
        page->show();
        page->rowClick();
        page->prepare();
    }
    // The name column of every row in the page's dataset, in its row order.
    QStringList listed()
    {
        QStringList names;
        Dataset& ds = page->dataset();
        for (int r = 0; r < ds.rowCount(); ++r)
            names << ds.value(r, QLatin1String(GetParam().nameColumn)).toString();
        return names;
    }
    std::unique_ptr<RecordPage> page;
    qint64 northRow = 0;
};

// With North chosen the page lists North's row and both rows without a site, the NULL one and the
// empty one, but not South's; a row made with New takes North as its site.
TEST_P(SitedPageTest, RowsOfTheChosenSiteAndWithoutOneAreListedAndNewRowsTakeIt)
{
    const SitedPage& p = GetParam();
    dm.siteFilter().choose(QStringLiteral("North"));
    open();
    EXPECT_EQ(listed(), QStringList({"Of North", "Of None", "Of Empty"}));

    UserInput::click(page.get(), QLatin1String(p.newButton));
    UserInput::type(page.get(), QLatin1String(p.nameEdit), QStringLiteral("Newcomer"));
    UserInput::click(page.get(), QLatin1String(p.saveButton));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SITE FROM %1 WHERE %2 = 'Newcomer'").arg(QLatin1String(p.table), QLatin1String(p.nameColumn))).toString(),
              "North");

    // Saved for South with "Active" listed: the radios open up first, then the row is hidden.
    page->findChild<QRadioButton*>(QLatin1String(p.activeRadio))->click();
    // Moving North's row to South while Active is listed brings two messages in this order: the
    // filtering is turned off, then the row is hidden; after the save the row is stored for South
    // and no longer listed.
    UserInput::clickRow(page->grid(), northRow);
    UserInput::pick(page.get(), QLatin1String(p.siteCombo), QStringLiteral("South"));
    dialogs.expect(Kind::Information, "Record visibility changed, so filtering has been disabled!");
    dialogs.expect(Kind::Information, "Updated record has been hidden because of site selection!");
    UserInput::click(page.get(), QLatin1String(p.saveButton));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SITE FROM %1 WHERE ID = ?").arg(QLatin1String(p.table)), {northRow}).toString(), "South");
    EXPECT_FALSE(listed().contains("Of North"));

    // Without a site, All lists every row.
    dm.siteFilter().clear();
    page->findChild<QRadioButton*>(QLatin1String(p.allRadio))->click();
    // Five rows: the four of the fixture and Newcomer.
    EXPECT_EQ(listed().size(), 5);
}

// Each run's name, People or Partners, becomes its test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Pages, SitedPageTest,
    ::testing::Values(
        SitedPage{"People", [](DataModule& d) { return std::make_unique<PeoplePage>(d); }, "PEOPLE", "FULLNAME",
                  "dbfullname", "dbpeoplesite", "btnNewPeople", "btnSavePeople", "active2", "all2"},
        SitedPage{"Partners", [](DataModule& d) { return std::make_unique<PartnerPage>(d); }, "PARTNER", "NAME",
                  "dbcontactname", "dbcontactsite", "btnNewContact", "btnSaveContact", "active7", "all7"}),
    [](const ::testing::TestParamInfo<SitedPage>& info) { return std::string(info.param.name); });

} // namespace
