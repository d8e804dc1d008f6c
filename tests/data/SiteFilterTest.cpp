// The site filter: which SITE values pass for a chosen site, the pickers it narrows (people and
// partners always, vehicles only where a picker opts in), and how the choice follows its SITE
// row when another page renames it or makes it inactive.
#include "data/SiteFilter.h"

#include "pages/record/ListLoader.h"

#include "support/Builders.h"
#include "support/CommitNotices.h"
#include "support/LoggedInDatabase.h"

#include <QSignalSpy>

namespace {

// One row of the accepts table: the generated test's name, the chosen site (empty when none is
// chosen), the row's SITE value and whether that row should pass.
struct SiteCase {
    const char* name;
    QString chosen;
    QVariant value;
    bool passes;
};

class SiteAcceptTest : public ::testing::TestWithParam<SiteCase> {};

TEST_P(SiteAcceptTest, RowsOfTheChosenSiteAndRowsWithoutASitePass)
{
    const SiteCase& c = GetParam();
    // accepts is static and needs no database. The cases show that a null or "" SITE passes any
    // choice, that an empty choice passes every value, that the comparison counts case ("north"
    // fails for "North"), and that an apostrophe compares as plain text.
    EXPECT_EQ(SiteFilter::accepts(c.chosen, c.value), c.passes);
}

// The last lambda names each generated test after the case's name field. Those names must stay
// unique and made only of letters, digits and underscores, which is why the apostrophe appears
// only in the values.
INSTANTIATE_TEST_SUITE_P(
    Cases, SiteAcceptTest,
    ::testing::Values(SiteCase{"NullWithNorth", "North", QVariant(), true},
                      SiteCase{"EmptyWithNorth", "North", QString(""), true},
                      SiteCase{"NorthWithNorth", "North", QString("North"), true},
                      SiteCase{"SouthWithNorth", "North", QString("South"), false},
                      SiteCase{"CaseCountsWithNorth", "North", QString("north"), false},
                      SiteCase{"SouthWithNone", "", QString("South"), true},
                      SiteCase{"OHaraWithOHara", "O'Hara", QString("O'Hara"), true},
                      SiteCase{"NorthWithOHara", "O'Hara", QString("North"), false}),
    [](const ::testing::TestParamInfo<SiteCase>& info) { return std::string(info.param.name); });

// Each test starts from a logged-in database with three active SITE rows (North, South, O'Hara),
// so that SITE values set on other tables have a row to refer to.
class SiteFilterTest : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        for (const char* site : {"North", "South", "O'Hara"})
            Builders::insertRow(conn(), "SITE", {{"NAME", site}, {"ACTIVE", 1}});
    }
    // A row whose SITE is "" (kept by older files; the schema's reference refuses it today).
    void insertWithEmptySite(const QString& table, std::vector<std::pair<QString, QVariant>> row)
    {
        // Foreign keys are off only around this one insert, so that the "" site, which matches no
        // SITE row, is accepted. They are switched back on right after.
        conn().exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        row.emplace_back(QStringLiteral("SITE"), QString(""));
        Builders::insertRow(conn(), table, row);
        conn().exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    // Builds the scopes a page would build from the current choice, then returns the labels the
    // ListLoader offers for the given source.
    QStringList offered(const RoleSource& source)
    {
        ListLoader::Scopes scopes;
        const auto test = dm.siteFilter().test();
        // With no site chosen, the scopes stay empty and nothing is narrowed; the clear case below
        // relies on this.
        if (test) {
            scopes.insert(QStringLiteral("PEOPLE"), {QStringLiteral("SITE"), test});
            scopes.insert(QStringLiteral("PARTNER"), {QStringLiteral("SITE"), test});
            // The third member marks the vehicle scope as opt-in. Only a source that asks through
            // ofChosenSite() is narrowed, while plain vehicles() still lists all three vehicles.
            scopes.insert(QStringLiteral("VEHICLE"), {QStringLiteral("SITE"), test, true});
        }
        return ListLoader(conn(), scopes).roleValues(source);
    }
};

TEST_F(SiteFilterTest, PickersOfNorthOfferNorthAndSiteLessRowsAndClearingOffersAll)
{
    Builders::insertRow(conn(), "PARTNER", {{"NAME", "P North"}, {"ACTIVE", 1}, {"SITE", "North"}});
    Builders::insertRow(conn(), "PARTNER", {{"NAME", "P None"}, {"ACTIVE", 1}});
    insertWithEmptySite("PARTNER", {{"NAME", "P Empty"}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), "PARTNER", {{"NAME", "P South"}, {"ACTIVE", 1}, {"SITE", "South"}});
    Builders::insertRow(conn(), "PEOPLE", {{"FULLNAME", "D North"}, {"ACTIVE", 1}, {"DRIVER", 1}, {"SITE", "North"}});
    Builders::insertRow(conn(), "PEOPLE", {{"FULLNAME", "D None"}, {"ACTIVE", 1}, {"DRIVER", 1}});
    Builders::insertRow(conn(), "PEOPLE", {{"FULLNAME", "D South"}, {"ACTIVE", 1}, {"DRIVER", 1}, {"SITE", "South"}});
    // addVehicle takes no site, so the two sited vehicles get their SITE through the UPDATEs
    // below.
    Builders::addVehicle(conn(), {.idName = "V North"});
    Builders::addVehicle(conn(), {.idName = "V None"});
    Builders::addVehicle(conn(), {.idName = "V South"});
    conn().exec(QStringLiteral("UPDATE VEHICLE SET SITE = 'North' WHERE IDNAME = 'V North'"));
    conn().exec(QStringLiteral("UPDATE VEHICLE SET SITE = 'South' WHERE IDNAME = 'V South'"));

    dm.siteFilter().choose(QStringLiteral("North"));
    EXPECT_EQ(offered(RoleSource::partners()), QStringList({"P North", "P None", "P Empty"}));
    // No driver is inserted with an empty site, so only the North row and the site-less row
    // appear.
    EXPECT_EQ(offered(RoleSource::people({"DRIVER"})), QStringList({"D North", "D None"}));
    // The vehicle picker of the document page opts in; the others list every vehicle.
    EXPECT_EQ(offered(RoleSource::vehicles().ofChosenSite()), QStringList({"V North", "V None"}));
    EXPECT_EQ(offered(RoleSource::vehicles()), QStringList({"V North", "V None", "V South"}));

    dm.siteFilter().clear();
    // After clear, the South rows come back and the opted-in vehicle picker offers all three
    // vehicles.
    EXPECT_EQ(offered(RoleSource::partners()), QStringList({"P North", "P None", "P Empty", "P South"}));
    EXPECT_EQ(offered(RoleSource::vehicles().ofChosenSite()), QStringList({"V North", "V None", "V South"}));

    dm.siteFilter().choose(QStringLiteral("O'Hara"));
    // No row carries O'Hara, so only the null-site and empty-site partners remain. A chosen name
    // with a quote still filters normally.
    EXPECT_EQ(offered(RoleSource::partners()), QStringList({"P None", "P Empty"}));
}

TEST_F(SiteFilterTest, TheChoiceFollowsARenameAndADeactivationOfItsSite)
{
    SiteFilter& sites = dm.siteFilter();
    // The spy records each changed emission with its arguments; choose alone accounts for the
    // first one.
    QSignalSpy changed(&sites, &SiteFilter::changed);
    sites.choose(QStringLiteral("North"));
    ASSERT_EQ(changed.count(), 1);

    Transaction rename(conn());
    conn().exec(QStringLiteral("UPDATE SITE SET NAME = 'North Depot' WHERE NAME = 'North'"));
    rename.commit();
    // Commit notices are delivered here, before the choice is read, so that the filter has seen
    // the committed rename.
    CommitNotices::deliver();
    EXPECT_EQ(sites.site(), "North Depot");
    // Following the rename counts as exactly one change, taking the count from 1 to 2.
    EXPECT_EQ(changed.count(), 2);

    // Another site written leaves the choice alone.
    Transaction other(conn());
    // A write to a site other than the chosen one must neither rename the choice nor emit.
    conn().exec(QStringLiteral("UPDATE SITE SET NOTE = 'x' WHERE NAME = 'South'"));
    other.commit();
    CommitNotices::deliver();
    EXPECT_EQ(sites.site(), "North Depot");
    EXPECT_EQ(changed.count(), 2);

    Transaction deactivate(conn());
    // Deactivating the chosen site drops the choice. This emits a third time, and that emission's
    // first argument is the empty site.
    conn().exec(QStringLiteral("UPDATE SITE SET ACTIVE = 0 WHERE NAME = 'North Depot'"));
    deactivate.commit();
    CommitNotices::deliver();
    EXPECT_FALSE(sites.isChosen());
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.last().at(0).toString(), "");
}

// condition(column) returns SQL text that takes the chosen site as its one bound value. The four
// batches carry North, South, NULL (no site set) and "". So North counts 3 (North, NULL, "") and
// O'Hara counts 2 (NULL, "").
TEST_F(SiteFilterTest, TheStatementConditionKeepsNullEmptyAndTheChosenSite)
{
    Builders::addPart(conn(), {.partNumber = "P1"});
    for (const char* site : {"North", "South"}) {
        Builders::addBatch(conn(), {.partNumber = "P1", .inStock = 1});
        // Sets the site on the batch just added, found as the highest PARTINVENTORY ID.
        conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET SITE = ? WHERE ID = (SELECT MAX(ID) FROM PARTINVENTORY)"),
                    {QString::fromLatin1(site)});
    }
    Builders::addBatch(conn(), {.partNumber = "P1", .inStock = 1});
    insertWithEmptySite("PARTINVENTORY", {{"PARTNUMBER", "P1"}, {"INSTOCK", 1}});
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM PARTINVENTORY WHERE ")
                        + SiteFilter::condition(QStringLiteral("SITE"));
    EXPECT_EQ(count(sql, {QStringLiteral("North")}), 3);
    EXPECT_EQ(count(sql, {QStringLiteral("O'Hara")}), 2);
}

} // namespace
