// The lines of a work order: added from the task catalogue, sent as open services in one
// operation, and closed from the services made of them, all by the order's ID.
#include "data/AppError.h"
#include "data/StoredFormat.h"
#include "modules/workorder/store/WorkOrderLines.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The name and the task code "SI_'1" carry apostrophes, so values copied into services and lines
// must be bound rather than spliced into SQL.
const QString van = QStringLiteral("O'Hara's van");
// A moment with milliseconds. The services' DATE, checked later, is the order's date and not this
// moment.
const QDateTime orderMoment(QDate(2024, 3, 9), QTime(14, 5, 6, 789));
const OdoStamp stamp{QStringLiteral("admin"), orderMoment};

// Each test gets a fresh database file. file is declared before db, so it exists when db opens it.
class WorkOrderLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Builders::addVehicle(db, {.idName = van});
        order = Builders::insertRow(db, QStringLiteral("WORKORDER"),
                                    {{"WOID", "WO_1"},
                                     {"NAME", "Spring check"},
                                     {"VEHICLEID", van},
                                     {"DATE", "2024-03-01"},
                                     {"DUEDATE", "2024-03-20"},
                                     {"ODOMETER", 42000.0},
                                     {"CLOSED", 0},
                                     {"INUSE", 0}});
        oil = Builders::addTask(db, {.code = QStringLiteral("SI_'1"), .name = QStringLiteral("Oil change"),
                                     .totalLabourPrice = 30.0});
        brakes = Builders::addTask(db, {.code = QStringLiteral("SI_2"), .name = QStringLiteral("Brakes"),
                                        .totalLabourPrice = 50.0});
    }
    // A line of the task as the order's lines page appends it: the task's values and the order's.
    qint64 addLine(qint64 task)
    {
        // The order's part of the line, with the order's ID as SID. The task's part follows.
        std::vector<std::pair<QString, QVariant>> values{{QStringLiteral("SID"), order},
                                                         {QStringLiteral("WOID"), QStringLiteral("WO_1")},
                                                         {QStringLiteral("WONAME"), QStringLiteral("Spring check")},
                                                         {QStringLiteral("VEHICLEID"), van},
                                                         {QStringLiteral("DUEDATE"), QStringLiteral("2024-03-20")}};
        // The task's columns, appended under their own names.
        const QVariantMap taken = WorkOrderLines::taskValues(db, task);
        for (auto it = taken.cbegin(); it != taken.cend(); ++it)
            values.emplace_back(it.key(), it.value());
        return Builders::insertRow(db, QStringLiteral("WOITEMS"), values);
    }
    int count(const QString& sql) { return db.scalar(sql).toInt(); }
    QString text(const QString& sql) { return db.scalar(sql).toString(); }

    TempDatabase file;
    Connection db{file.path()};
    qint64 order = 0;
    qint64 oil = 0;
    qint64 brakes = 0;
};

TEST_F(WorkOrderLinesTest, ALineTakesTheTasksValues)
{
    // taskValues gives the task's code, name and labour cost, a null SISUBJECT, and SENT and
    // CLOSED set to 0. hasOpenLine turns true with the first open line, and an unknown task ID
    // throws AppError.
    const QVariantMap taken = WorkOrderLines::taskValues(db, oil);
    EXPECT_EQ(taken.value(QStringLiteral("SICODE")).toString(), "SI_'1");
    EXPECT_EQ(taken.value(QStringLiteral("SINAME")).toString(), "Oil change");
    EXPECT_EQ(taken.value(QStringLiteral("LABORCOST")).toDouble(), 30.0);
    EXPECT_TRUE(taken.value(QStringLiteral("SISUBJECT")).isNull());
    EXPECT_EQ(taken.value(QStringLiteral("SENT")).toInt(), 0);
    EXPECT_EQ(taken.value(QStringLiteral("CLOSED")).toInt(), 0);
    EXPECT_FALSE(WorkOrderLines::hasOpenLine(db, order));
    addLine(oil);
    EXPECT_TRUE(WorkOrderLines::hasOpenLine(db, order));
    EXPECT_THROW(WorkOrderLines::taskValues(db, 999999), AppError);
}

TEST_F(WorkOrderLinesTest, SendMakesOpenServicesOfTheUnsentLinesOnly)
{
    // Marked sent beforehand, so send must skip it.
    const qint64 sentBefore = addLine(oil);
    db.exec(QStringLiteral("UPDATE WOITEMS SET SENT = 1 WHERE ID = ?"), {sentBefore});
    const qint64 first = addLine(brakes);
    const qint64 second = addLine(oil);
    const int readings = count(QStringLiteral("SELECT COUNT(*) FROM ODOREADING"));
    // Two lines were unsent, so send returns 2 and writes two services.
    EXPECT_EQ(WorkOrderLines::send(db, order, stamp), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SERVICE")), 2);
    // Each service takes its line's ID as both SID and WOSID. It takes DATE (2024-03-01), ODOMETER
    // and DUEDATE from the order and leaves CLOSED NULL.
    for (const qint64 line : {first, second})
        EXPECT_EQ(text(QStringLiteral("SELECT TYPE || '|' || MID || '|' || SID || '|' || WOSID || '|' || \"DATE\" || '|' || "
                                      "ODOMETER || '|' || DUEDATE || '|' || VEHICLEID || '|' || WOID || '|' || quote(CLOSED) "
                                      "FROM SERVICE WHERE SID = %1")
                           .arg(line)),
                  QStringLiteral("1|17|%1|%1|2024-03-01|42000.0|2024-03-20|O'Hara's van|WO_1|NULL").arg(line));
    // The brakes line's own labour cost, 50.0, not the oil task's 30.
    EXPECT_EQ(text(QStringLiteral("SELECT LABORCOST || '' FROM SERVICE WHERE SID = %1").arg(first)), "50.0");
    // All three lines are now sent, and the order is in use.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WOITEMS WHERE SENT = 1")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT INUSE FROM WORKORDER")), 1);
    // Sending adds no odometer reading.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ODOREADING")), readings);
    EXPECT_TRUE(WorkOrderLines::closedOrInUse(db, order));
    // The order is now in use, so a second send throws.
    EXPECT_THROW(WorkOrderLines::send(db, order, stamp), AppError);
}

// A temporary trigger on this connection aborts the second service. The first service, the sent
// flags and INUSE all roll back, so the send is one transaction.
TEST_F(WorkOrderLinesTest, AFailureAtTheSecondServiceWritesNothing)
{
    addLine(oil);
    const qint64 second = addLine(brakes);
    db.exec(QStringLiteral("CREATE TEMP TRIGGER refuse_second BEFORE INSERT ON SERVICE WHEN NEW.SID = %1 "
                           "BEGIN SELECT RAISE(ABORT, 'service refused'); END")
                .arg(second));
    EXPECT_THROW(WorkOrderLines::send(db, order, stamp), AppError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SERVICE")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WOITEMS WHERE SENT = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT IFNULL(INUSE, 0) FROM WORKORDER")), 0);
}

TEST_F(WorkOrderLinesTest, UpdateTakesEachLinesOwnService)
{
    // Two lines of one task; only the first one's service is closed.
    const qint64 first = addLine(oil);
    // Both lines are of the oil task, so a match by task code could not tell their services apart.
    const qint64 second = addLine(oil);
    const qint64 unsent = addLine(brakes);
    // The line named unsent is closed before the send. Its service is then deleted, leaving a line
    // with no service.
    db.exec(QStringLiteral("UPDATE WOITEMS SET CLOSED = 1 WHERE ID = ?"), {unsent});
    WorkOrderLines::send(db, order, stamp);
    db.exec(QStringLiteral("DELETE FROM SERVICE WHERE SID = ?"), {unsent});
    db.exec(QStringLiteral("UPDATE SERVICE SET CLOSED = 1 WHERE SID = ?"), {first});
    // A service of another order with the same WOID and task code changes nothing.
    Builders::insertRow(db, QStringLiteral("SERVICE"),
                        {{"VEHICLEID", van}, {"WOID", "WO_1"}, {"SICODE", "SI_'1"}, {"MID", 17}, {"SID", 999999},
                         {"CLOSED", 1}});
    // Only the first line changes. The second stays open because its own service is open, which
    // shows update matches lines by SID.
    EXPECT_EQ(WorkOrderLines::update(db, order, stamp), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT CLOSED FROM WOITEMS WHERE ID = %1").arg(first)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT CLOSED FROM WOITEMS WHERE ID = %1").arg(second)), 0);
    // A line without a service keeps its status.
    EXPECT_EQ(count(QStringLiteral("SELECT CLOSED FROM WOITEMS WHERE ID = %1").arg(unsent)), 1);
    // Reopened service, reopened line.
    db.exec(QStringLiteral("UPDATE SERVICE SET CLOSED = 0 WHERE SID = ?"), {first});
    // Reopening the service reopens the line, again counted as one change.
    EXPECT_EQ(WorkOrderLines::update(db, order, stamp), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT CLOSED FROM WOITEMS WHERE ID = %1").arg(first)), 0);
}

// After the order's WOID is renamed, hasOpenLine still finds the line through SID, the order's ID.
TEST_F(WorkOrderLinesTest, LinesFollowTheOrderByItsIdNotItsEditableCode)
{
    addLine(oil);
    db.exec(QStringLiteral("UPDATE WORKORDER SET WOID = 'WO_renamed' WHERE ID = ?"), {order});
    EXPECT_TRUE(WorkOrderLines::hasOpenLine(db, order));
    db.exec(QStringLiteral("UPDATE WOITEMS SET CLOSED = 1"));
    EXPECT_FALSE(WorkOrderLines::hasOpenLine(db, order));
}

} // namespace
