// A person added through a picker's "+" carries the audit stamps of the moment the program's
// clock tells, so the stamp follows a fixed clock like every other write.
#include "data/StoredFormat.h"
#include "pages/record/ListAddButton.h"
#include "shell/Clock.h"
#include "support/LoggedInDatabase.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

class ListAddButtonStampTest : public LoggedInDatabase {
protected:
    void TearDown() override
    {
        Clock::reset();
        LoggedInDatabase::TearDown();
    }
};

TEST_F(ListAddButtonStampTest, ANewPersonIsStampedWithTheClocksMoment)
{
    const QDateTime moment(QDate(2031, 3, 4), QTime(8, 9, 10));
    Clock::setFixed(moment);
    dialogs.expectInput(QString(), QStringLiteral("Ann Driver"));
    dialogs.expect(Kind::Information, QString());

    ASSERT_TRUE(ListAddButton::addRoleEntry(dm, RoleSource::people({QStringLiteral("DRIVER")}), {}));

    EXPECT_EQ(scalar(QStringLiteral("SELECT CREATEDON FROM PEOPLE WHERE FULLNAME = ?"), {QStringLiteral("Ann Driver")}),
              StoredFormat::dateTimeValue(moment));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CREATEDBY FROM PEOPLE WHERE FULLNAME = ?"), {QStringLiteral("Ann Driver")}),
              QVariant(QStringLiteral("admin")));
}

} // namespace
