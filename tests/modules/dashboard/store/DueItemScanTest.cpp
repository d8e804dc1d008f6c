// The due-item scan of the Reminder page: the date and odometer windows, the overdue mark,
// the part stock rows and the order of the list.
#include "modules/dashboard/store/DueItemScan.h"
#include "strings/Catalogue.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

// Every date in these tests is counted from this fixed day, so the windows and the overdue marks
// do not depend on when the tests run.
const QDate today(2024, 6, 1);

class DueItemScanTest : public ::testing::Test {
protected:
    // Fifteen days and 500 on the odometer are the reminder windows the tests below lean on: an
    // insurance due at today plus 15 is in and one at plus 16 is out, and a vehicle read at 9600
    // reaches a service due at 10100 but not one at 10101.
    DueScanSettings settings() const
    {
        DueScanSettings s;
        s.today = today;
        s.reminderDays = 15;
        s.reminderOdometer = 500;
        return s;
    }
    std::vector<DueItem> scan() const { return DueItemScan::run(db, settings()); }

    // Returns the first item with that name, or nullptr when there is none; the pointer points
    // into the caller's vector, so it is only good while that vector lives.
    const DueItem* find(const std::vector<DueItem>& items, const QString& name) const
    {
        for (const DueItem& item : items)
            if (item.name == name)
                return &item;
        return nullptr;
    }

    // Members are initialised in declaration order, so the file exists and has its path before the
    // connection below is opened on it.
    TempDatabase file;
    Connection db{file.path()};
};

// Of four insurances only two are listed: the one at the far edge of the 15-day window and the one
// past due; one day further out and an inactive one due today are both left out.
TEST_F(DueItemScanTest, DateWindow)
{
    Builders::addVehicle(db, {.idName = QStringLiteral("Van")});
    Builders::addInsurance(db, {.vehicle = QStringLiteral("Van"), .company = QStringLiteral("in 15"),
                                .dueDate = today.addDays(15)});
    Builders::addInsurance(db, {.vehicle = QStringLiteral("Van"), .company = QStringLiteral("in 16"),
                                .dueDate = today.addDays(16)});
    Builders::addInsurance(db, {.vehicle = QStringLiteral("Van"), .company = QStringLiteral("yesterday"),
                                .dueDate = today.addDays(-1)});
    Builders::addInsurance(db, {.vehicle = QStringLiteral("Van"), .company = QStringLiteral("inactive"),
                                .dueDate = today, .active = false});

    const std::vector<DueItem> items = scan();
    ASSERT_EQ(items.size(), 2u);
    const DueItem* soon = find(items, QStringLiteral("in 15"));
    ASSERT_TRUE(soon);
    EXPECT_EQ(soon->module, tr_("msg_167"));
    EXPECT_EQ(soon->vehicle, QStringLiteral("Van"));
    EXPECT_EQ(soon->dueDate, today.addDays(15));
    EXPECT_FALSE(soon->overdue);
    const DueItem* past = find(items, QStringLiteral("yesterday"));
    ASSERT_TRUE(past);
    EXPECT_TRUE(past->overdue);
    // The overdue insurance makes the list raise the alarm, and the alarm's own reading of the
    // database agrees that there is something to raise.
    EXPECT_TRUE(DueItemScan::alarm(items));
    EXPECT_FALSE(DueItemScan::alarmHits(db, settings()).empty());
}

// Each service is measured against the reading of the vehicle it belongs to, not against one
// common odometer.
TEST_F(DueItemScanTest, OdometerWindowUsesEachRowsOwnVehicle)
{
    Builders::addVehicle(db, {.idName = QStringLiteral("At 9600")});
    Builders::addVehicle(db, {.idName = QStringLiteral("At 100000")});
    Builders::addVehicle(db, {.idName = QStringLiteral("At 49800")});
    Builders::addVehicle(db, {.idName = QStringLiteral("No readings")});
    Builders::addReading(db, {.vehicle = QStringLiteral("At 9600"), .odometer = 9600});
    Builders::addReading(db, {.vehicle = QStringLiteral("At 100000"), .odometer = 100000});
    Builders::addReading(db, {.vehicle = QStringLiteral("At 49800"), .odometer = 49800});
    const auto service = [&](const char* vehicle, const char* name, double due, bool closed = false) {
        Builders::addService(db, {.vehicle = QString::fromLatin1(vehicle), .name = QString::fromLatin1(name),
                                  .dueOdometer = due, .closed = closed});
    };
    service("At 9600", "due 10100", 10100);
    service("At 9600", "due 10101", 10101);
    // Closed, so it is not listed even though 9600 is already past its 9000.
    service("At 9600", "closed", 9000, true);
    // 100000 is beyond 50000, so this one is listed as overdue; "near" is listed as well because
    // 49800 plus 500 reaches 50000, while the vehicle without readings never shows up.
    service("At 100000", "passed", 50000);
    service("At 49800", "near", 50000);
    service("No readings", "never", 1);

    const std::vector<DueItem> items = scan();
    ASSERT_EQ(items.size(), 3u);
    const DueItem* near10100 = find(items, QStringLiteral("due 10100"));
    ASSERT_TRUE(near10100);
    EXPECT_EQ(near10100->module, tr_("msg_61"));
    EXPECT_EQ(near10100->dueOdometer, 10100.0);
    // An odometer reminder carries no due date.
    EXPECT_FALSE(near10100->dueDate);
    EXPECT_FALSE(near10100->overdue);
    const DueItem* passed = find(items, QStringLiteral("passed"));
    ASSERT_TRUE(passed);
    EXPECT_TRUE(passed->overdue);
    const DueItem* near = find(items, QStringLiteral("near"));
    ASSERT_TRUE(near);
    EXPECT_EQ(near->vehicle, QStringLiteral("At 49800"));
    EXPECT_FALSE(near->overdue); // 50,000 is still ahead of this vehicle's 49,800
}

TEST_F(DueItemScanTest, TrackedPartsOutsideTheirStockLimits)
{
    // P-1's batches add up to 1 + 2 = 3, below its minimum of 5, which the quantity shows as
    // "5>3".
    Builders::addPart(db, {.partNumber = QStringLiteral("P-1"), .minimumStock = 5, .maximumStock = 20});
    Builders::addBatch(db, {.partNumber = QStringLiteral("P-1"), .inStock = 1});
    Builders::addBatch(db, {.partNumber = QStringLiteral("P-1"), .inStock = 2});
    // Inactive with nothing in stock, yet the test expects it in the list with quantity "0".
    Builders::addPart(db, {.partNumber = QStringLiteral("P-2"), .active = false});
    Builders::addBatch(db, {.partNumber = QStringLiteral("P-2"), .inStock = 0});
    Builders::addPart(db, {.partNumber = QStringLiteral("P-3"), .minimumStock = 5}); // no batch: not looked at
    // Not tracked, so its stock of 1 under a minimum of 5 is not reported.
    Builders::addPart(db, {.partNumber = QStringLiteral("P-4"), .tracked = false, .minimumStock = 5});
    Builders::addBatch(db, {.partNumber = QStringLiteral("P-4"), .inStock = 1});

    const std::vector<DueItem> items = scan();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].name, QStringLiteral("P-1: ") + tr_("msg_188"));
    EXPECT_EQ(items[1].quantity, QStringLiteral("5>3"));
    EXPECT_EQ(items[1].module, tr_("msg_77"));
    EXPECT_EQ(items[0].name, QStringLiteral("P-2: ") + tr_("msg_189"));
    EXPECT_EQ(items[0].quantity, QStringLiteral("0"));
    EXPECT_FALSE(DueItemScan::alarm(items));
    // Stock rows are listed but never raise the alarm.
    EXPECT_TRUE(DueItemScan::alarmHits(db, settings()).empty()); // stock rows raise none
}

TEST_F(DueItemScanTest, LastFoundComesFirst)
{
    // The renewal is due in three days and the service in two; the list is expected to hold the
    // service row ahead of the vehicle's renewal row.
    Builders::addVehicle(db, {.idName = QStringLiteral("Van"), .renewal = today.addDays(3)});
    Builders::addService(db, {.vehicle = QStringLiteral("Van"), .name = QStringLiteral("Brakes"),
                              .dueDate = today.addDays(2)});

    const std::vector<DueItem> items = scan();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, QStringLiteral("Brakes"));
    EXPECT_EQ(items[1].name, tr_("msg_104"));
    EXPECT_EQ(items[1].module, tr_("msg_59"));
}

// A closed flag stored in any of SQLite's types: only the open services are due, and the scan
// finds the same ones whether it reads them through the index of open services or not.
TEST_F(DueItemScanTest, ClosedServicesStoredInEveryTypeAreLeftOut)
{
    Builders::addVehicle(db, {.idName = QStringLiteral("Van")});
    const struct {
        const char* name;
        QVariant closed;
        bool open;
    } cases[] = {
        {"null", QVariant(), true},
        {"zero", 0, true},
        {"one", 1, false},
        {"real", 2.5, false},
        {"real zero", 0.0, true},
        {"text one", QStringLiteral("1"), false},
        {"text true", QStringLiteral("True"), false},
        {"text false", QStringLiteral("false"), true},
        {"text zero", QStringLiteral("0"), true},
        {"empty text", QStringLiteral(""), true},
    };
    QStringList expected;
    // The rows are written raw so that CLOSED keeps exactly the SQLite type of each case; all of
    // them fall due the day after today, inside the window, so only the closed flag decides
    // whether a row is listed.
    for (const auto& c : cases) {
        Builders::insertRow(db, QStringLiteral("SERVICE"),
                            {{QStringLiteral("VEHICLEID"), QStringLiteral("Van")},
                             {QStringLiteral("NAME"), QString::fromLatin1(c.name)},
                             {QStringLiteral("DUEDATE"), QStringLiteral("2024-06-02")},
                             {QStringLiteral("CLOSED"), c.closed}});
        if (c.open)
            expected << QString::fromLatin1(c.name);
    }
    // Sorted names make the comparison blind to the order of the list.
    const auto names = [this] {
        QStringList found;
        for (const DueItem& item : scan())
            found << item.name;
        found.sort();
        return found;
    };
    expected.sort();
    EXPECT_EQ(names(), expected);
    // With the index gone the scan has to read the services another way, and it must still find
    // the same open ones.
    db.exec(QStringLiteral("DROP INDEX IX_SERVICE_OPEN"));
    EXPECT_EQ(names(), expected);
}

// The alarm's own reading in one statement finds exactly the scan's hits that raise the alarm;
// after a commit it looks again only at what the commit may have changed: the tests of the
// tables written and, after new readings, the odometer tests, for the vehicles named.
TEST_F(DueItemScanTest, TheAlarmHitsAreTheScansAndANoticeNarrowsThem)
{
    const QString v1 = QStringLiteral("V1");
    const QString v2 = QStringLiteral("V2");
    // V1's reading of 10000 plus 500 reaches its maximum of 10300, and its renewal falls within 15
    // days; V2's 19800 plus 500 likewise reaches 20000.
    Builders::addVehicle(db, {.idName = v1, .maxOdometer = 10300.0, .renewal = today.addDays(3)});
    Builders::addVehicle(db, {.idName = v2, .maxOdometer = 20000.0});
    Builders::addReading(db, {.vehicle = v1, .odometer = 10000});
    Builders::addReading(db, {.vehicle = v2, .odometer = 19800});
    // S1 is both overdue by date and within the odometer window, so it gives two hits.
    Builders::addService(db, {.vehicle = v1, .name = QStringLiteral("S1"), .dueDate = today.addDays(-1), .dueOdometer = 10200});
    Builders::addService(db, {.vehicle = v2, .name = QStringLiteral("S2"), .dueOdometer = 20100});
    // 40000 lies far beyond V2's 19800 plus 500, so it gives no hit.
    Builders::addService(db, {.vehicle = v2, .name = QStringLiteral("far"), .dueOdometer = 40000});
    Builders::addInsurance(db, {.vehicle = v2, .company = QStringLiteral("I2"), .dueDate = today});
    Builders::addExpense(db, {.vehicle = v1, .name = QStringLiteral("E1"), .reminder = today.addDays(10)});
    // Expected four days after today, so within the date window.
    Builders::insertRow(db, QStringLiteral("PURCHASEORDER"), {{QStringLiteral("POID"), QStringLiteral("PO-1")},
                                                             {QStringLiteral("EXPECTEDDATE"), QStringLiteral("2024-06-05")}});
    Builders::addPart(db, {.partNumber = QStringLiteral("P-1"), .minimumStock = 5});
    Builders::addBatch(db, {.partNumber = QStringLiteral("P-1"), .inStock = 1}); // no alarm

    using Key = std::tuple<QString, QString, QString, qint64, bool>;
    // Reduces the list to the identities of the rows that raise the alarm, so the full scan and
    // the alarm's reading can be compared whatever their order and whatever rows raise nothing.
    const auto keys = [](const std::vector<DueItem>& items) {
        std::set<Key> found;
        for (const DueItem& item : items)
            if (item.raisesAlarm)
                found.insert({item.table, item.column, item.vehicle, item.recordId, item.overdue});
        return found;
    };
    const std::vector<DueItem> all = DueItemScan::alarmHits(db, settings());
    EXPECT_EQ(keys(all), keys(scan()));
    EXPECT_EQ(all.size(), 9u); // V1: renewal, max odometer, S1 date, S1 odometer, E1; V2: max odometer, S2, I2; PO-1

    // New readings of V1: its odometer tests only.
    CommitNotice readings;
    // A commit of readings for V1 only narrows the reading to V1's maximum odometer and service
    // odometer tests.
    readings.addRow(QStringLiteral("ODOREADING"), 1);
    readings.addVehicle(QStringLiteral("ODOREADING"), v1);
    std::set<Key> expected;
    for (const Key& k : keys(all))
        if (std::get<2>(k) == v1 && (std::get<1>(k) == QLatin1String("MAXODOMETER") || std::get<1>(k) == QLatin1String("DUEODOMETER")))
            expected.insert(k);
    EXPECT_EQ(keys(DueItemScan::alarmHits(db, settings(), &readings)), expected);
    // The per-hit check must agree with the narrowed reading for every hit of the full one.
    for (const DueItem& hit : all) {
        const bool within = expected.count({hit.table, hit.column, hit.vehicle, hit.recordId, hit.overdue}) > 0;
        EXPECT_EQ(DueItemScan::withinNotice(hit, readings), within) << hit.name.toStdString();
    }

    // A service of V2 written: V2's services, every test of them.
    CommitNotice service;
    // Only V2's services are read again: S2 is in the window and "far" is not, while V2's
    // insurance and maximum odometer are left alone.
    service.addRow(QStringLiteral("SERVICE"), 2);
    service.addVehicle(QStringLiteral("SERVICE"), v2);
    const std::vector<DueItem> services = DueItemScan::alarmHits(db, settings(), &service);
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(services[0].vehicle, v2);
    EXPECT_EQ(services[0].column, QStringLiteral("DUEODOMETER"));

    // V1's services and V2's readings in one commit: V2's service odometer is looked at too.
    CommitNotice both;
    // V1's services bring back both of S1's tests; V2's readings add V2's service odometer and
    // maximum odometer, but V1's renewal, E1, I2 and PO-1 stay out.
    both.addRow(QStringLiteral("SERVICE"), 1);
    both.addVehicle(QStringLiteral("SERVICE"), v1);
    both.addRow(QStringLiteral("ODOREADING"), 2);
    both.addVehicle(QStringLiteral("ODOREADING"), v2);
    std::set<QString> seen;
    for (const DueItem& hit : DueItemScan::alarmHits(db, settings(), &both))
        seen.insert(hit.table + QLatin1Char('.') + hit.column + QLatin1Char('.') + hit.vehicle);
    EXPECT_EQ(seen, (std::set<QString>{"SERVICE.DUEDATE.V1", "SERVICE.DUEODOMETER.V1", "SERVICE.DUEODOMETER.V2",
                                       "VEHICLE.MAXODOMETER.V2"}));

    // A table without vehicles: all its rows.
    CommitNotice orders;
    // With the vehicles unknown, every row of the table is tested, and PO-1 is the only one of
    // them in the window.
    orders.addRow(QStringLiteral("PURCHASEORDER"), 1);
    orders.setVehiclesUnknown(QStringLiteral("PURCHASEORDER"));
    const std::vector<DueItem> po = DueItemScan::alarmHits(db, settings(), &orders);
    ASSERT_EQ(po.size(), 1u);
    EXPECT_EQ(po[0].table, QStringLiteral("PURCHASEORDER"));
}

} // namespace
