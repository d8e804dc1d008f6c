// Login checks and LOG rows on a copy of the default database.
#include "data/PasswordHash.h"
#include "data/UserLogin.h"
#include "data/Connection.h"
#include "data/TextEncoder.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets its own temporary copy of the database.
class UserLoginTest : public ::testing::Test {
protected:
    TempDatabase db;
    // Members are built in declaration order, so db exists before conn opens its path.
    Connection conn{db.path()};

    // password is a QVariant so that tests can store NULL, a hash, an old encoded text or an empty
    // string; admin is written as 1 or 0.
    void addUser(const QString& name, const QVariant& password, bool admin, const QString& modules,
                 const QString& level, const QString& language = QString())
    {
        conn.exec(QStringLiteral("INSERT INTO USERS (USERNAME, PASSWORD, ADMINISTRATOR, ACCESSMODULE, "
                                 "ACCESSLEVEL, LANGUAGE) VALUES (?, ?, ?, ?, ?, ?)"),
                  {name, password, admin ? 1 : 0, modules, level, language});
    }
};

// The reserved user of the automatic login is not offered: it cannot log in there.
TEST_F(UserLoginTest, ListsTheUsersWhoCanLogInSorted)
{
    // "bob" listed before "Zoe" shows that the order ignores case, since in plain code order "Zoe"
    // would come before both lower-case names. "admin" comes from the shipped database.
    addUser(QStringLiteral("Zoe"), QVariant(), false, QString(), QString());
    addUser(QStringLiteral("bob"), QVariant(), false, QString(), QString());
    EXPECT_EQ(UserLogin::userNames(conn),
              QStringList({"admin", "bob", "Zoe"}));
}

TEST_F(UserLoginTest, AcceptsOnlyTheRightPasswordOfTheNamedUser)
{
    // The stored password is a hash made by PasswordHash::make, so checkLogin must compare through
    // the hash and not as text.
    addUser(QStringLiteral("anna"), PasswordHash::make(QStringLiteral("secret"), 1000), false,
            QStringLiteral(",2,31,"), QStringLiteral(",S,"), QStringLiteral("de"));
    addUser(QStringLiteral("bob"), PasswordHash::make(QStringLiteral("other"), 1000), true, QString(), QString());

    // The password match is case-sensitive, and an empty password is refused.
    EXPECT_FALSE(UserLogin::checkLogin(conn, QStringLiteral("anna"), QStringLiteral("Secret")));
    EXPECT_FALSE(UserLogin::checkLogin(conn, QStringLiteral("anna"), QString()));
    // Another user's password does not open this user's account.
    EXPECT_FALSE(UserLogin::checkLogin(conn, QStringLiteral("anna"), QStringLiteral("other")));
    // An unknown user gives the same empty result as a wrong password.
    EXPECT_FALSE(UserLogin::checkLogin(conn, QStringLiteral("nobody"), QStringLiteral("secret")));

    // A successful login returns the user's fields exactly as stored.
    const auto user = UserLogin::checkLogin(conn, QStringLiteral("anna"), QStringLiteral("secret"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userName, QStringLiteral("anna"));
    EXPECT_FALSE(user->administrator);
    EXPECT_EQ(user->accessModule, QStringLiteral(",2,31,"));
    EXPECT_EQ(user->accessLevel, QStringLiteral(",S,"));
    EXPECT_EQ(user->language, QStringLiteral("de"));
}

TEST_F(UserLoginTest, AnOldEncodedPasswordIsAcceptedOnceAndReplacedByAHash)
{
    // The old form is the password put through EncodeText.
    addUser(QStringLiteral("old"), EncodeText(QStringLiteral("letmein")), false, QString(), QString());
    // A failed attempt leaves the old stored value untouched, so nothing is rewritten on a wrong
    // password.
    EXPECT_FALSE(UserLogin::checkLogin(conn, QStringLiteral("old"), QStringLiteral("wrong")));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE USERNAME = 'old'")).toString(),
              EncodeText(QStringLiteral("letmein")));

    // A correct old-form password is accepted and then replaced by a hash that checks Ok. The next
    // login goes through that hash.
    ASSERT_TRUE(UserLogin::checkLogin(conn, QStringLiteral("old"), QStringLiteral("letmein")));
    const QString stored = conn.scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE USERNAME = 'old'")).toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_EQ(PasswordHash::check(QStringLiteral("letmein"), stored), PasswordHash::Check::Ok);
    EXPECT_TRUE(UserLogin::checkLogin(conn, QStringLiteral("old"), QStringLiteral("letmein")));
}

TEST_F(UserLoginTest, AUserWithoutAPasswordCannotLogIn)
{
    // auto-admin of the shipped database has none.
    EXPECT_FALSE(UserLogin::checkLogin(conn, QStringLiteral("auto-admin"), QString()));
    // An empty text is refused the same way as the NULL password of auto-admin.
    addUser(QStringLiteral("empty"), QString(), false, QString(), QString());
    EXPECT_FALSE(UserLogin::checkLogin(conn, QStringLiteral("empty"), QString()));
}

TEST_F(UserLoginTest, WritesOneLogRowPerLoginAndItsLogoutTime)
{
    const QDateTime in(QDate(2024, 5, 2), QTime(8, 30, 0));
    const QDateTime out(QDate(2024, 5, 2), QTime(9, 45, 12, 5));
    // Each call inserts one LOG row and returns its new ID, so two logins get two distinct IDs.
    const qint64 first = UserLogin::writeLoginRow(conn, QStringLiteral("admin"), in);
    const qint64 second = UserLogin::writeLoginRow(conn, QStringLiteral("anna"), in);
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    // Only the row with the given ID gets a logout time.
    UserLogin::writeLogoutTime(conn, first, out);

    QSqlQuery q = conn.exec(QStringLiteral("SELECT ID, \"USER\", LOGINDATE, LOGOUTDATE FROM LOG ORDER BY ID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), first);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("admin"));
    // Times are stored in the date-time text form, milliseconds included: 5 ms is written as .005.
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("2024-05-02 08:30:00.000"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2024-05-02 09:45:12.005"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("anna"));
    // The second row, which was never logged out, keeps a NULL logout date.
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_FALSE(q.next());
}

// A login is heard by the commit notice like any other write: the rehashed password and the
// LOG row of one login together, the logout time on its own.
TEST_F(UserLoginTest, LoginWritesAreHeardByTheCommitNotice)
{
    std::vector<CommitNotice> heard;
    conn.setCommitListener([&](const CommitNotice& n) { heard.push_back(n); });
    addUser(QStringLiteral("old"), EncodeText(QStringLiteral("letmein")), false, QString(), QString());
    // Clearing here drops the notice of the fixture's insert, so only the login's writes are
    // counted.
    heard.clear();
    const auto login = UserLogin::logIn(conn, QStringLiteral("old"), QStringLiteral("letmein"),
                                        QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    ASSERT_TRUE(login.has_value());
    // One notice means the rehash and the LOG insert were committed together in one transaction.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].tables(), (QSet<QString>{"USERS", "LOG"}));
    // The notice names the exact rows: the LOG row that logIn returned and the user's own ID.
    EXPECT_EQ(heard[0].table("LOG")->rows, QSet<qint64>{login->logId});
    EXPECT_EQ(heard[0].table("USERS")->rows, QSet<qint64>{login->user.id});

    heard.clear();
    // The logout time is committed on its own and touches only LOG.
    UserLogin::writeLogoutTime(conn, login->logId, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].tables(), QSet<QString>{"LOG"});
}

} // namespace
