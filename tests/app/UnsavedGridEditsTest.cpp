// Edits typed into the SQL page's grid and not saved yet are asked about whichever way the user
// goes from the page: another module, or Exit. No keeps the program on the page with the edit;
// Yes lets the edit go and the program moves on.
#include "app/MainWindow.h"
#include "app/ModulePages.h"
#include "data/Dataset.h"
#include "modules/reports/SqlPage.h"
#include "pages/record/RecordGrid.h"
#include "support/TestWindow.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPlainTextEdit>

namespace {

using Answer = Dialogs::Answer;
using Kind = Dialogs::Kind;

class UnsavedGridEditsTest : public TestWindow, public ::testing::Test {
protected:
    void SetUp() override
    {
        start();
        registerModulePages(*window);
        login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
        ASSERT_TRUE(window->openModule(QStringLiteral("sql")));
        sqlPage = qobject_cast<SqlPage*>(window->modulePage(QStringLiteral("sql")));
        ASSERT_NE(sqlPage, nullptr);
        // A setting's value typed into the grid.
        sqlPage->findChild<QPlainTextEdit*>(QStringLiteral("sqlcommand"))
            ->setPlainText(QStringLiteral("SELECT * FROM SETTINGS WHERE PARAMETER = 'RECORDID'"));
        UserInput::click(sqlPage, QStringLiteral("btnRunSQL"));
        RecordGridModel* model = sqlPage->grid()->gridModel();
        ASSERT_EQ(rows().rowCount(), 1);
        ASSERT_TRUE(model->setData(model->index(0, rows().column(QStringLiteral("VALUE"))), QStringLiteral("typed")));
        ASSERT_TRUE(rows().hasChanges());
    }
    Dataset& rows() const { return window->dataModule().dataset(QStringLiteral("qrySql")); }
    void click(const char* name) const { window->findChild<QAbstractButton*>(QLatin1String(name))->click(); }

    SqlPage* sqlPage = nullptr;
};

TEST_F(UnsavedGridEditsTest, ExitAsksAndNoKeepsTheProgramOnThePage)
{
    dialogs.expect(Kind::Question, QStringLiteral("Unsaved data!"), Answer::No);
    click("btnExit");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(window->dataModule().isConnected());
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("sql"));
    EXPECT_EQ(rows().value(0, QStringLiteral("VALUE")).toString(), QStringLiteral("typed"));

    dialogs.expect(Kind::Question, QStringLiteral("Unsaved data!"), Answer::Yes);
    click("btnExit");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window->dataModule().isConnected());
}

TEST_F(UnsavedGridEditsTest, AnotherModuleAsksAndNoKeepsThePage)
{
    dialogs.expect(Kind::Question, QStringLiteral("Unsaved data!"), Answer::No);
    EXPECT_FALSE(window->openModule(QStringLiteral("search")));
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("sql"));
    EXPECT_TRUE(rows().hasChanges());

    dialogs.expect(Kind::Question, QStringLiteral("Unsaved data!"), Answer::Yes);
    EXPECT_TRUE(window->openModule(QStringLiteral("search")));
    EXPECT_FALSE(rows().isOpen());
    EXPECT_EQ(dialogs.pending(), 0u);
}

} // namespace
