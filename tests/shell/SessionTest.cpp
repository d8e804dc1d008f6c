// The session's operation checks as the record pages use them.
#include "shell/Session.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

using Rights::Operation;

class SessionTest : public ::testing::Test {
protected:
    // Session is a singleton, so it is reset after each test to keep rights and the current
    // vehicle from carrying over.
    ~SessionTest() override { Session::instance().reset(); }
    // Any warning a check shows must have been expected here, otherwise the test fails.
    ScriptedDialogs dialogs;
};

TEST_F(SessionTest, RefusalsNameTheMissingRight)
{
    Session& s = Session::instance();
    s.reset();
    // Only Save is held; module code ",31," plays no part in these operation checks.
    s.setRights(QStringLiteral(",S,"), QStringLiteral(",31,"), false);

    // An allowed operation shows no dialog, which is why nothing is expected before it.
    EXPECT_TRUE(s.checkOperation(Operation::Save));
    dialogs.expect(Dialogs::Kind::Warning, QStringLiteral("You have no right to create!"));
    EXPECT_FALSE(s.checkOperation(Operation::Create));
    dialogs.expect(Dialogs::Kind::Warning, QStringLiteral("You have no right to delete!"));
    EXPECT_FALSE(s.checkOperation(Operation::Delete));
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Permission checking"));
}

TEST_F(SessionTest, NobodyLoggedInMayDoNothing)
{
    Session& s = Session::instance();
    s.reset();
    // After reset nobody is logged in, so even Create is refused.
    EXPECT_FALSE(s.allows(Operation::Create));
    s.setRights(QString(), QString(), false);
    // Empty rights texts allow every operation, as with an empty level in Rights.
    EXPECT_TRUE(s.allows(Operation::Delete));
    // Clearing returns to refusing, and checkOperation then warns, naming the missing right.
    s.clearRights();
    dialogs.expect(Dialogs::Kind::Warning, QStringLiteral("You have no right to save!"));
    EXPECT_FALSE(s.checkOperation(Operation::Save));
}

TEST_F(SessionTest, AnnouncesANewCurrentVehicleOnce)
{
    Session& s = Session::instance();
    s.reset();
    QStringList seen;
    // A repeated vehicle is not announced again, while clearing it to an empty value is announced.
    const auto c = QObject::connect(&s, &Session::currentVehicleChanged, [&](const QString& v) { seen.append(v); });
    s.setCurrentVehicle(QStringLiteral("CAR-1"));
    s.setCurrentVehicle(QStringLiteral("CAR-1"));
    s.setCurrentVehicle(QString());
    QObject::disconnect(c);
    EXPECT_EQ(seen, QStringList({"CAR-1", ""}));
}

} // namespace
