// The hook a page declares to run before Delete's question: false stops the Delete before
// the question, true goes on to it; it sees the row to delete, and a refused right never
// reaches it.
#include "pages/record/RecordPageFixture.h"

namespace {

class DeleteHookTest : public PageTest<RecordPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
        Builders::insertRow(conn(), "VEHICLE", {{"IDNAME", "CAR1"}, {"ACTIVE", 1}});
        Builders::insertRow(conn(), "PEOPLE", {{"FULLNAME", "Anna Driver"}, {"DRIVER", 1}, {"ACTIVE", 1}});
        stored = Builders::insertRow(conn(), "ACCIDENT",
                                     {{"DATE", "2024-03-01"}, {"VEHICLEID", "CAR1"}, {"DRIVER", "Anna Driver"},
                                      {"CLOSED", 0}});
    }
    RecordPage& openWithHook(bool goOn)
    {
        RecordPageDecl d = testAccidentDecl();
        d.beforeDeleteQuestion = [this, goOn](RecordPage& p, int row) {
            seen = p.dataset().id(row);
            ++runs;
            return goOn;
        };
        return openPage(std::move(d));
    }
    int accidents() { return count(QStringLiteral("SELECT COUNT(*) FROM ACCIDENT")); }

    qint64 stored = 0;
    qint64 seen = 0;
    int runs = 0;
};

TEST_F(DeleteHookTest, FalseStopsBeforeTheQuestion)
{
    openWithHook(false);
    clickRow(stored);
    click("btnDeleteAccident"); // no question expected
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, stored);
    EXPECT_EQ(accidents(), 1);
}

TEST_F(DeleteHookTest, TrueGoesOnToTheQuestion)
{
    openWithHook(true);
    clickRow(stored);
    dialogs.expect(Kind::Question, "Delete", Answer::Yes);
    click("btnDeleteAccident");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(accidents(), 0);
}

TEST_F(DeleteHookTest, NotRunWithoutTheDeleteRight)
{
    Session::instance().setRights(QStringLiteral(",N,,S,"), QString(), false);
    openWithHook(true);
    clickRow(stored);
    dialogs.expect(Kind::Warning, "");
    click("btnDeleteAccident");
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(accidents(), 1);
}

} // namespace
