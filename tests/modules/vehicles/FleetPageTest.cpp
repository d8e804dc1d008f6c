// The Fleet page opened as the main window opens it: refused while the fleet function is off,
// otherwise shown with its Main button.
#include "modules/vehicles/FleetPage.h"

#include "pages/record/RecordPageFixture.h" // FakeOpener
#include "support/PageTest.h"

#include <gtest/gtest.h>

namespace {

class FleetPageTest : public PageTest<FleetPage> {};

TEST_F(FleetPageTest, OpensOnlyWithFleetManagementAndLeavesThroughMain)
{
    dialogs.expect(Kind::Information, "Fleet management function is disabled!");
    openPage();
    EXPECT_EQ(dialogs.pending(), 0u);

    setConfig(ConfigKeys::FleetManagement, true);
    EXPECT_TRUE(page->prepare());
    FakeOpener opener;
    Session::instance().setModuleOpener(&opener);
    click("btnHome46");
    Session::instance().setModuleOpener(nullptr);
    EXPECT_EQ(opener.shown, 1);
    EXPECT_EQ(dialogs.shown().size(), 1u); // Main asks nothing
}

} // namespace
