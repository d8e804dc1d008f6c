// The movement rows of bookings and withdrawals: none while SavePartMovements is off; a kit's
// row followed by one row per component; the sites from the item's own site and the chosen
// one; and nothing at all when one component row fails.
#include "data/MovementLog.h"

#include "data/ConfigKeys.h"

#include "shell/Clock.h"
#include "support/Builders.h"
#include "support/LoggedInDatabase.h"

#include <QSqlQuery>

namespace {

// The fixture has two active sites and a kit, KIT1, whose components are two PADs and one DISC.
class MovementLogTest : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        for (const char* site : {"North", "South"})
            Builders::insertRow(conn(), "SITE", {{"NAME", site}, {"ACTIVE", 1}});
        Builders::addPart(conn(), {.partNumber = "KIT1", .name = "Brake kit"});
        Builders::addPart(conn(), {.partNumber = "PAD", .name = "Pad"});
        Builders::addPart(conn(), {.partNumber = "DISC", .name = "Disc"});
        // PARTKIT = 1 marks KIT1 as a kit, so writing a movement for it also expands its
        // PARTKITITEM rows.
        conn().exec(QStringLiteral("UPDATE PART SET PARTKIT = 1 WHERE PARTNUMBER = 'KIT1'"));
        Builders::insertRow(conn(), "PARTKITITEM",
                            {{"PARTKIT", "KIT1"}, {"PARTNUMBER", "PAD"}, {"PARTNAME", "Pad"}, {"QUANTITY", 2}});
        Builders::insertRow(conn(), "PARTKITITEM",
                            {{"PARTKIT", "KIT1"}, {"PARTNUMBER", "DISC"}, {"PARTNAME", "Disc"}, {"QUANTITY", 1}});
        kitId = scalar("SELECT ID FROM PART WHERE PARTNUMBER = 'KIT1'").toLongLong();
    }
    // Books three KIT1 as a catalogue booking inside a transaction and returns the number of rows
    // written; if write throws, commit is skipped, and the failure test shows that nothing is
    // kept.
    int logKit(const QString& ownSite, const QString& chosen)
    {
        Transaction tx(conn());
        const int n = MovementLog::write(conn(),
                                         {.kind = MovementLog::Kind::CatalogueBooking, .sid = kitId,
                                          .name = "Brake kit", .item = "KIT1", .quantity = 3, .partKit = true,
                                          .ownSite = ownSite},
                                         chosen, QStringLiteral("admin"), QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
        tx.commit();
        return n;
    }
    qint64 kitId = 0;
};

TEST_F(MovementLogTest, AKitOfTwoComponentsMovedThreeWritesThreeRows)
{
    setConfig(ConfigKeys::SavePartMovements, true);
    EXPECT_EQ(logKit(QString(), QString()), 3);
    QSqlQuery q = conn().exec(QStringLiteral(
        "SELECT NAME, ITEM, QUANTITY, MID, SID, PARTKIT, PARTKITITEM, CLOSED, \"FROM\", \"TO\", SITEFROM IS NULL, "
        "SITETO IS NULL, CREATEDBY, \"DATE\" FROM MOVEMENT ORDER BY ID"));
    // Component rows carry the ID of their PARTKITITEM row as SID, not the part's ID.
    const qint64 padLine = scalar("SELECT ID FROM PARTKITITEM WHERE PARTNUMBER = 'PAD'").toLongLong();
    const qint64 discLine = scalar("SELECT ID FROM PARTKITITEM WHERE PARTNUMBER = 'DISC'").toLongLong();
    struct Row {
        QString name, item;
        double quantity;
        int mid;
        qint64 sid;
        int partKitItem;
    };
    // Component quantities are multiplied by the kit count: PAD 2 × 3 = 6 and DISC 1 × 3 = 3; the
    // kit row and the component rows differ in MID and PARTKITITEM.
    const Row expected[] = {{"Brake kit", "KIT1", 3, 34, kitId, 0},
                            {"Pad", "PAD", 6, 35, padLine, 1},
                            {"Disc", "DISC", 3, 35, discLine, 1}};
    for (const Row& row : expected) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), row.name);
        EXPECT_EQ(q.value(1).toString(), row.item);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), row.quantity);
        EXPECT_EQ(q.value(3).toInt(), row.mid);
        EXPECT_EQ(q.value(4).toLongLong(), row.sid);
        EXPECT_EQ(q.value(5).toInt(), 1);
        EXPECT_EQ(q.value(6).toInt(), row.partKitItem);
        EXPECT_EQ(q.value(7).toInt(), 1);
        EXPECT_EQ(q.value(8).toString(), "Partlist");
        EXPECT_EQ(q.value(9).toString(), "Part stock");
        EXPECT_EQ(q.value(10).toInt(), 1); // no site anywhere: both NULL
        EXPECT_EQ(q.value(11).toInt(), 1);
        EXPECT_EQ(q.value(12).toString(), "admin");
        // The date is stored as text with milliseconds.
        EXPECT_EQ(q.value(13).toString(), "2026-05-01 08:00:00.000");
    }
    EXPECT_FALSE(q.next());
}

TEST_F(MovementLogTest, WithTheSwitchOffNothingIsWritten)
{
    setConfig(ConfigKeys::SavePartMovements, false);
    // With the switch off, write returns 0 even though both sites are given.
    EXPECT_EQ(logKit(QStringLiteral("South"), QStringLiteral("North")), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOVEMENT"), 0);
}

TEST_F(MovementLogTest, TheOwnSiteGoesOutAndTheChosenSiteTakesIn)
{
    setConfig(ConfigKeys::SavePartMovements, true);
    logKit(QStringLiteral("South"), QStringLiteral("North"));
    // Each of the three rows, the kit and both components, gets the same pair of sites.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOVEMENT WHERE SITEFROM = 'South' AND SITETO = 'North'"), 3);
    conn().exec(QStringLiteral("DELETE FROM MOVEMENT"));
    // Without an own site the chosen one is both.
    logKit(QString(), QStringLiteral("North"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOVEMENT WHERE SITEFROM = 'North' AND SITETO = 'North'"), 3);
}

TEST_F(MovementLogTest, AFuelWithdrawalHasNoSitesAndNoKitFlags)
{
    setConfig(ConfigKeys::SavePartMovements, true);
    Transaction tx(conn());
    // ownSite and the chosen North are both passed, yet a fuel withdrawal stores neither site.
    MovementLog::write(conn(), {.kind = MovementLog::Kind::FuelWithdrawal, .sid = 7, .name = "Diesel",
                                .item = "PRT_1 - Diesel", .quantity = 40, .ownSite = "South"},
                       QStringLiteral("North"), QStringLiteral("admin"), Clock::now());
    tx.commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOVEMENT WHERE MID = 8 AND SID = 7 AND SITEFROM IS NULL AND SITETO IS NULL "
                    "AND PARTKIT IS NULL AND \"TO\" = 'Fuel' AND QUANTITY = 40"),
              1);
}

TEST_F(MovementLogTest, AFailedComponentRowLeavesNothingWritten)
{
    setConfig(ConfigKeys::SavePartMovements, true);
    // The trigger aborts only the DISC row, the last of the three, so the kit and PAD rows written
    // before it in the same transaction have to go as well.
    conn().exec(QStringLiteral("CREATE TRIGGER refuse_disc BEFORE INSERT ON MOVEMENT WHEN NEW.ITEM = 'DISC' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The refused insert comes out of logKit as an exception, before commit is reached.
    EXPECT_ANY_THROW(logKit(QString(), QString()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOVEMENT"), 0);
}

} // namespace
