// A record page's declared grid menu: its entries are actions of the grid, captioned from the
// catalogue, disabled until the page enables them, and shown by the grid's context menu.
#include "pages/record/RecordPageFixture.h"

#include "strings/Catalogue.h"

#include <QAction>

namespace {

class MenuPage : public RecordPage {
public:
    static RecordPageDecl withMenu()
    {
        RecordPageDecl d = testAccidentDecl();
        d.gridMenu = {{QStringLiteral("menuFirst"), QStringLiteral("msg_65")},
                      {QStringLiteral("menuSecond"), QStringLiteral("msg_66")}};
        return d;
    }
    explicit MenuPage(DataModule& dm) : RecordPage(dm, withMenu()) {}
};

class GridMenuTest : public PageTest<MenuPage> {};

TEST_F(GridMenuTest, EntriesAreCaptionedGridActionsDisabledAtStart)
{
    Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
    openPage();
    RecordGrid* grid = page->grid();
    EXPECT_EQ(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> actions = grid->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0], page->menuAction(QStringLiteral("menuFirst")));
    EXPECT_EQ(actions[1], page->menuAction(QStringLiteral("menuSecond")));
    EXPECT_EQ(actions[0]->text(), tr_("msg_65"));
    EXPECT_EQ(actions[1]->text(), tr_("msg_66"));
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(page->menuAction(QStringLiteral("menuThird")), nullptr);
}

TEST_F(GridMenuTest, APageWithoutEntriesHasNoContextMenu)
{
    TestAccidentPage plain(dm);
    EXPECT_NE(plain.grid()->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(plain.grid()->actions().isEmpty());
}

} // namespace
