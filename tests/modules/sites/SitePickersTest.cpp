// The pickers of other pages with a site chosen on the Main page: the fuel page's driver
// picker lists the drivers of that site and those without one, the document page's vehicle
// picker the vehicles of that site and those without one; clearing the site lists all again.
#include "data/SiteFilter.h"
#include "modules/documents/DocumentPage.h"
#include "modules/fuel/FuelPage.h"
#include "pages/record/PickCombo.h"
#include "shell/Session.h"

#include "support/Builders.h"
#include "support/LoggedInDatabase.h"

namespace {

// Sites North and South, three vehicles and three drivers: one of each site and one without a
// site, with the vehicles' sites written by SQL after they are built. The session's current
// vehicle is the site-less one and is cleared in TearDown so it does not reach later tests.
class SitePickersTest : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        for (const char* site : {"North", "South"})
            Builders::insertRow(conn(), "SITE", {{"NAME", site}, {"ACTIVE", 1}});
        for (const char* vehicle : {"V North", "V None", "V South"})
            Builders::addVehicle(conn(), {.idName = QString::fromLatin1(vehicle)});
        conn().exec(QStringLiteral("UPDATE VEHICLE SET SITE = 'North' WHERE IDNAME = 'V North'"));
        conn().exec(QStringLiteral("UPDATE VEHICLE SET SITE = 'South' WHERE IDNAME = 'V South'"));
        Builders::insertRow(conn(), "PEOPLE", {{"FULLNAME", "D North"}, {"ACTIVE", 1}, {"DRIVER", 1}, {"SITE", "North"}});
        Builders::insertRow(conn(), "PEOPLE", {{"FULLNAME", "D None"}, {"ACTIVE", 1}, {"DRIVER", 1}});
        Builders::insertRow(conn(), "PEOPLE", {{"FULLNAME", "D South"}, {"ACTIVE", 1}, {"DRIVER", 1}, {"SITE", "South"}});
        Session::instance().setCurrentVehicle(QStringLiteral("V None"));
    }
    void TearDown() override
    {
        Session::instance().setCurrentVehicle(QString());
        LoggedInDatabase::TearDown();
    }
    // Reloads the page's lists first, so each call sees the site filter as it stands now;
    // EXPECT_NE is used because an ASSERT cannot return from a function that returns a value, and
    // a missing picker yields an empty list.
    static QStringList items(RecordPage& page, const char* picker)
    {
        page.LoadLists();
        auto* combo = page.findChild<PickCombo*>(QLatin1String(picker));
        EXPECT_NE(combo, nullptr) << picker;
        return combo ? combo->items() : QStringList();
    }
};

// With North chosen each picker lists North's entry and the site-less one; clearing the filter
// brings South's entry back.
TEST_F(SitePickersTest, DriverAndDocumentVehiclePickersFollowTheChosenSite)
{
    FuelPage fuel(dm);
    DocumentPage documents(dm);
    dm.siteFilter().choose(QStringLiteral("North"));
    EXPECT_EQ(items(fuel, "dbfueldriver"), QStringList({"D North", "D None"}));
    EXPECT_EQ(items(documents, "dbdocumentvehicle"), QStringList({"V North", "V None"}));

    dm.siteFilter().clear();
    EXPECT_EQ(items(fuel, "dbfueldriver"), QStringList({"D North", "D None", "D South"}));
    EXPECT_EQ(items(documents, "dbdocumentvehicle"), QStringList({"V North", "V None", "V South"}));
}

// The filter is chosen before the page is built, so South's driver and the site-less one are
// listed on the first load.
TEST_F(SitePickersTest, APageBuiltWhileASiteIsChosenFollowsItFromTheStart)
{
    dm.siteFilter().choose(QStringLiteral("South"));
    FuelPage fuel(dm);
    EXPECT_EQ(items(fuel, "dbfueldriver"), QStringList({"D None", "D South"}));
}

} // namespace
