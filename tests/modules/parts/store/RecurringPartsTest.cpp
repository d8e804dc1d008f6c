// Items that services use again and again: strictly more lines than the count, within the
// days given (a service on the cut-off day does not count), fill-ups never, one vehicle or all.
#include "modules/parts/store/RecurringParts.h"

#include "support/Builders.h"
#include "support/LoggedInDatabase.h"

#include <QSqlQuery>

namespace {

// Builds SERVICE and PARTUSED rows counted back from a fixed today, runs the SQL and parameters
// that RecurringParts::statement returns, and compares the part numbers and recurrence counts it
// yields, in their order. Every query uses a 365-day window and a count of 5, so a part is listed
// only from its sixth line within the window. The Kinds test calls RecurringParts::passes directly
// and touches no database.
const QDate today(2026, 5, 2);

class RecurringPartsTest : public LoggedInDatabase {
protected:
    // A service of the vehicle `daysBack` days ago with one line of the part.
    void use(const QString& partNumber, int daysBack, const QString& vehicle = QStringLiteral("Van"), bool fuel = false)
    {
        // Each call makes its own SERVICE row, so n calls give n services with one line each,
        // dated as ISO text counted back from the fixed today.
        const qint64 service = Builders::insertRow(
            conn(), QStringLiteral("SERVICE"),
            {{"VEHICLEID", vehicle}, {"NAME", "Service"}, {"DATE", today.addDays(-daysBack).toString(Qt::ISODate)}});
        // The line repeats its service's vehicle; FUEL 1 marks a fill-up, which the FUELONLY case
        // shows is never listed however many lines it has.
        Builders::insertRow(conn(), QStringLiteral("PARTUSED"),
                            {{"SID", service}, {"PARTNUMBER", partNumber}, {"NAME", partNumber}, {"VEHICLEID", vehicle},
                             {"QUANTITY", 1}, {"FUEL", fuel ? 1 : 0}});
    }
    QList<QPair<QString, int>> listed(const QString& vehicle = QString())
    {
        // An empty vehicle string asks for every vehicle, as OneVehicleOrAll shows.
        const auto st = RecurringParts::statement(today, 365, 5, vehicle);
        QSqlQuery q = conn().exec(st.sql, st.params);
        QList<QPair<QString, int>> rows;
        // Rows keep the order the statement returns, so each comparison also checks that the
        // highest recurrence comes first.
        while (q.next())
            rows.append({q.value(QStringLiteral("PARTNUMBER")).toString(), q.value(QStringLiteral("RECURRENCE")).toInt()});
        return rows;
    }
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        // Both vehicles exist before any service names them by VEHICLEID.
        Builders::addVehicle(conn(), {.idName = "Van"});
        Builders::addVehicle(conn(), {.idName = "Car"});
    }
};

TEST_F(RecurringPartsTest, StrictlyMoreThanTheCountHighestFirst)
{
    for (int i = 0; i < 5; ++i)
        use(QStringLiteral("FIVE"), 10);
    for (int i = 0; i < 6; ++i)
        use(QStringLiteral("SIX"), 10);
    for (int i = 0; i < 8; ++i)
        use(QStringLiteral("EIGHT"), 20);
    for (int i = 0; i < 9; ++i)
        use(QStringLiteral("FUELONLY"), 5, QStringLiteral("Van"), true);
    // FIVE has 5 lines, not more than 5, so it drops out; EIGHT (8) comes before SIX (6);
    // FUELONLY's 9 fill-up lines never count.
    EXPECT_EQ(listed(), (QList<QPair<QString, int>>{{"EIGHT", 8}, {"SIX", 6}}));
}

TEST_F(RecurringPartsTest, TheCutOffDayDoesNotCount)
{
    for (int i = 0; i < 5; ++i) {
        use(QStringLiteral("OLD"), 10);
        use(QStringLiteral("EDGE"), 10);
    }
    // 365 days back is the cut-off day itself, so OLD keeps 5 lines and is left out, while EDGE at
    // 364 days reaches 6.
    use(QStringLiteral("OLD"), 365);
    use(QStringLiteral("EDGE"), 364);
    EXPECT_EQ(listed(), (QList<QPair<QString, int>>{{"EDGE", 6}}));
}

TEST_F(RecurringPartsTest, OneVehicleOrAll)
{
    for (int i = 0; i < 3; ++i) {
        use(QStringLiteral("MIX"), 10, QStringLiteral("Van"));
        use(QStringLiteral("MIX"), 10, QStringLiteral("Car"));
    }
    // 3 lines on each vehicle add to 6 across all vehicles, above 5; Van alone has 3 and lists
    // nothing.
    EXPECT_EQ(listed(), (QList<QPair<QString, int>>{{"MIX", 6}}));
    EXPECT_TRUE(listed(QStringLiteral("Van")).isEmpty());
}

TEST(RecurringKinds, ClearedBoxesDropTheirKinds)
{
    const RecurringParts::Kinds noPartsNoFluid{false, true, false};
    // A row with none of the three flags passes, and so does one flagged in the second position,
    // whose box is set; one flagged in the first or third position is dropped because those boxes
    // are cleared.
    EXPECT_TRUE(RecurringParts::passes(noPartsNoFluid, false, false, false));
    EXPECT_TRUE(RecurringParts::passes(noPartsNoFluid, false, true, false));
    EXPECT_FALSE(RecurringParts::passes(noPartsNoFluid, true, false, false));
    EXPECT_FALSE(RecurringParts::passes(noPartsNoFluid, false, false, true));
    // A default Kinds lets a row flagged as all three through.
    EXPECT_TRUE(RecurringParts::passes({}, true, true, true));
}

} // namespace
