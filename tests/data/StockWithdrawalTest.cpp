// Stock taken for a service's part line: the guarded withdrawal with exact stock, the line's
// prices and warranty, a kit's movements, two installations on the last units, a failure after
// the batch was lowered, and the batches a service may take by site, vehicle and kind. Stock taken for a
// fill-up: the refusals checked before its save, the withdrawal a saved row still owes and its
// used part written as a line of the fill-up.
#include "data/StockWithdrawal.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/ConfigKeys.h"
#include "data/StockBooking.h"
#include "data/StockQuantity.h"
#include "data/StoredFormat.h"

#include "support/Builders.h"
#include "support/LoggedInDatabase.h"

#include <QSqlQuery>

namespace {

const QString car = QStringLiteral("Car 1");

// Each test gets Car 1 and Car 2 and one service for Car 1, dated 2024-03-01 at odometer 42000.
// Warranty dates and odometers on part lines are counted from these.
class StockWithdrawalTest : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        Builders::addVehicle(conn(), {.idName = car});
        Builders::addVehicle(conn(), {.idName = QStringLiteral("Car 2")});
        service = Builders::addService(conn(), {.vehicle = car});
        // DATE is quoted because it is an SQL keyword.
        conn().exec(QStringLiteral("UPDATE SERVICE SET \"DATE\" = '2024-03-01', ODOMETER = 42000 WHERE ID = ?"),
                    {service});
    }
    // Adds a PRT_7 batch named Filter with USEUP '*', then applies each extra column. Because the
    // extras come last, they can override NAME, USEUP or PARTNUMBER.
    qint64 batch(double inStock, const QVariantMap& more = {})
    {
        const qint64 id = Builders::addBatch(conn(), {.partNumber = QStringLiteral("PRT_7"), .inStock = inStock});
        conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET NAME = 'Filter', USEUP = '*' WHERE ID = ?"), {id});
        for (auto it = more.begin(); it != more.end(); ++it)
            conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET \"%1\" = ? WHERE ID = ?").arg(it.key()), {it.value(), id});
        return id;
    }
    // The line's values, or nothing when the batch no longer holds the quantity (refused).
    std::optional<QVariantMap> take(Connection& connection, qint64 batchId, double quantity)
    {
        Transaction tx(connection);
        try {
            const QVariantMap line = StockWithdrawal::takeForService(
                connection, {.serviceId = service, .batchId = batchId, .quantity = quantity, .chosenSite = {},
                             .user = QStringLiteral("admin"), .now = QDateTime(QDate(2026, 5, 1), QTime(8, 0))});
            tx.commit();
            return line;
        } catch (const WriteRefusal& refusal) {
            // Other refusals are the caller's to look at.
            if (refusal.textId() != QStringLiteral("msg_83"))
                throw;
            return std::nullopt;
        }
    }
    // Runs the statement and bound values from serviceBatches and returns the IDs in the order the
    // rows come back.
    QList<qint64> offered(bool kits, const QString& vehicle, const QString& site)
    {
        const auto s = StockWithdrawal::serviceBatches(kits, vehicle, site);
        QSqlQuery q = conn().exec(s.sql, s.values);
        QList<qint64> ids;
        while (q.next())
            ids << q.value(QStringLiteral("ID")).toLongLong();
        return ids;
    }
    double stock(qint64 id) { return scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {id}).toDouble(); }
    qint64 service = 0;
};

TEST_F(StockWithdrawalTest, ServiceWithdrawalsKeepExactStock)
{
    struct Case {
        double inStock;
        const char* typed;
        const char* mask;
        std::optional<double> left; // nothing: refused, nothing written
    };
    // Traces: 2 minus 2 leaves 0 and the batch leaves the picker. 2 from 1.5 is refused and 1.5
    // stays. With mask "0", 2.5 − 0.25 still leaves 2.25. 1 − 0.125 leaves 0.875 despite a
    // two-decimal mask. 0, −1 and "abc" yield no value, so nothing is taken.
    for (const Case& c : {Case{2, "2", "0.00", 0.0}, Case{1.5, "2", "0.00", std::nullopt},
                          Case{2.5, "0.25", "0", 2.25}, Case{1, "0.125", "0.00", 0.875},
                          Case{3, "0", "0.00", std::nullopt}, Case{3, "-1", "0.00", std::nullopt},
                          Case{3, "abc", "0.00", std::nullopt}}) {
        // The decimal mask changes per case; the results show it never rounds the quantity taken
        // or the stock left.
        setConfig(ConfigKeys::DefaultDecimal, QString::fromUtf8(c.mask));
        const qint64 id = batch(c.inStock);
        const auto typed = StockBooking::typedQuantity(QString::fromUtf8(c.typed), QLatin1Char('.'));
        // take runs only when the typed text gave a value.
        const auto line = typed.value ? take(conn(), id, *typed.value) : std::nullopt;
        EXPECT_EQ(line.has_value(), c.left.has_value()) << c.typed;
        if (line) {
            EXPECT_EQ(line->value(QStringLiteral("QUANTITY")).toDouble(), *typed.value) << c.typed;
        }
        EXPECT_EQ(stock(id), c.left.value_or(c.inStock)) << c.typed;
        // The batch stays offered exactly when stock above 0 is left.
        EXPECT_EQ(offered(false, car, QString()).contains(id), c.left.value_or(c.inStock) > 0) << c.typed;
    }
}

TEST_F(StockWithdrawalTest, FuelRefusalBeforeTheSave)
{
    const qint64 id = batch(40);
    struct Case {
        const char* label; // the picker's text
        qint64 batchId;
        const char* typed;
        QChar separator;
        const char* refusal;
    };
    const QChar dot = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');
    // An empty label gives msg_39 even with a valid batch and quantity. Exactly 40 from 40 passes,
    // and 40.5 is refused. "39,5" passes with the comma separator. Batch ID 0 behind a non-empty
    // label gives the same msg_171 as too large a quantity.
    for (const Case& c : {Case{"", id, "10", dot, "msg_39"},        // no batch chosen
                          Case{"tank", id, "", dot, "msg_37"},      // no quantity
                          Case{"tank", id, "0", dot, "stock_quantity"},
                          Case{"tank", id, "-5", dot, "stock_quantity"},
                          Case{"tank", id, "ten", dot, "stock_quantity"},
                          Case{"tank", id, "40", dot, ""},          // all it holds
                          Case{"tank", id, "40.5", dot, "msg_171"}, // more than it holds
                          Case{"tank", id, "39,5", comma, ""},      // the configured separator
                          Case{"tank", 0, "1", dot, "msg_171"}}) { // a label no batch offered
        EXPECT_EQ(StockWithdrawal::fuelRefusal(conn(), QString::fromLatin1(c.label), c.batchId,
                                               QString::fromLatin1(c.typed), c.separator),
                  QString::fromLatin1(c.refusal))
            << c.label << " " << c.typed;
    }
}

// labels keeps the list's order. chosen returns the ID whose label matches exactly, and 0 for a
// near-miss, an empty label or an empty list.
TEST_F(StockWithdrawalTest, BatchChoicesByLabel)
{
    const QList<BatchChoice> batches{{7, QStringLiteral("7-FUEL-50-Tank")}, {9, QStringLiteral("9-FUEL-5-Drum")}};
    EXPECT_EQ(StockWithdrawal::labels(batches), (QStringList{"7-FUEL-50-Tank", "9-FUEL-5-Drum"}));
    EXPECT_EQ(StockWithdrawal::chosen(batches, QStringLiteral("9-FUEL-5-Drum")), 9);
    EXPECT_EQ(StockWithdrawal::chosen(batches, QStringLiteral("9-FUEL-50-Drum")), 0);
    EXPECT_EQ(StockWithdrawal::chosen(batches, QString()), 0);
    EXPECT_EQ(StockWithdrawal::chosen({}, QStringLiteral("7-FUEL-50-Tank")), 0);
}

TEST_F(StockWithdrawalTest, WithdrawalOwedByAFillUp)
{
    const QDateTime now(QDate(2026, 5, 1), QTime(8, 0));
    struct Case {
        int fromStock;
        int stockOk;
        bool owed;
    };
    // A withdrawal is owed only when the row says FROMSTOCK 1 and STOCKOK 0; the other three
    // combinations owe nothing.
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{1, 1, false}, Case{0, 1, false}}) {
        const qint64 fill = Builders::addFill(conn(), {.vehicle = car, .odometer = 1000, .quantity = 30});
        conn().exec(QStringLiteral("UPDATE FUEL SET FROMSTOCK = ?, STOCKOK = ?, STOCKID = '7-FUEL-50-Tank', "
                                   "FUELTYPE = 'Diesel', UNITPRICE = 1.5, COST = 45 WHERE ID = ?"),
                    {c.fromStock, c.stockOk, fill});
        Dataset fuel(QStringLiteral("tblFuel"), &conn());
        fuel.setStatement(QStringLiteral("SELECT * FROM FUEL WHERE ID = ?"), {fill});
        fuel.open();
        ASSERT_EQ(fuel.rowCount(), 1);
        // Reads row 0 of the dataset and takes batch 7, the user and the time as arguments.
        const auto owed = StockWithdrawal::owedByFillUp(fuel, 0, 7, QStringLiteral("admin"), now);
        ASSERT_EQ(owed.has_value(), c.owed) << c.fromStock << c.stockOk;
        if (!owed)
            continue;
        // The fill-up ID, vehicle, label (from STOCKID), fuel type, quantity 30, price 1.5 and
        // cost 45 come from the row. Batch, user and time come from the arguments.
        EXPECT_EQ(owed->fillUpId, fill);
        EXPECT_EQ(owed->batchId, 7);
        EXPECT_EQ(owed->vehicle, car);
        EXPECT_EQ(owed->batchLabel, "7-FUEL-50-Tank");
        EXPECT_EQ(owed->fuelType, "Diesel");
        EXPECT_EQ(owed->quantity, 30.0);
        EXPECT_EQ(owed->unitPrice, 1.5);
        EXPECT_EQ(owed->cost, 45.0);
        EXPECT_EQ(owed->user, "admin");
        EXPECT_EQ(owed->now, now);
    }
}

TEST_F(StockWithdrawalTest, LineValues)
{
    const NumberMask mask(QStringLiteral("0.00"));
    const QDate on(2024, 3, 1);
    const QVariant none;
    // Arguments are unit price, warranty days, warranty odometer, quantity, date, odometer and
    // mask; 12.5 × 4 gives a total of 50.
    PartLineValues v = StockWithdrawal::lineValues(12.5, none, none, 4, on, 42000, mask);
    EXPECT_EQ(v.unitPrice.toDouble(), 12.5);
    EXPECT_EQ(v.totalPrice.toDouble(), 50.0);
    // Without a unit price, both unit and total stay null, not 0.
    v = StockWithdrawal::lineValues(none, none, none, 4, on, 42000, mask);
    EXPECT_TRUE(v.unitPrice.isNull());
    EXPECT_TRUE(v.totalPrice.isNull());
    // 30 days from 2024-03-01 is 2024-03-31, and 42000 + 10000 gives 52000.
    v = StockWithdrawal::lineValues(none, 30, 10000, 1, on, 42000, mask);
    EXPECT_EQ(v.warrantyDay.toString(), "2024-03-31");
    EXPECT_EQ(v.warrantyOdo.toDouble(), 52000.0);
    // Warranty values of 0 count as no warranty at all.
    v = StockWithdrawal::lineValues(none, 0, 0, 1, on, 42000, mask);
    EXPECT_TRUE(v.warrantyDay.isNull());
    EXPECT_TRUE(v.warrantyOdo.isNull());

    const qint64 id = batch(10, {{"UNITPRICE", 12.5}, {"WARRANTYDAY", 30}, {"WARRANTYODO", 10000}});
    // The line's values from the batch and the service's date and odometer (its service, vehicle
    // and stamps are the part-lines page's to put in).
    const auto line = take(conn(), id, 4);
    ASSERT_TRUE(line);
    const auto value = [&](const char* column) { return line->value(QLatin1String(column)); };
    EXPECT_EQ(value("UNITPRICE").toDouble(), 12.5);
    // SELLINGPRICE takes the batch's unit price.
    EXPECT_EQ(value("SELLINGPRICE").toDouble(), 12.5);
    EXPECT_EQ(value("TOTALPRICE").toDouble(), 50.0);
    EXPECT_EQ(value("WARRANTYDAY").toString(), "2024-03-31");
    EXPECT_EQ(value("WARRANTYODO").toDouble(), 52000.0);
    EXPECT_EQ(value("PIID").toLongLong(), id);
    EXPECT_EQ(value("PARTNUMBER").toString(), "PRT_7");
    EXPECT_EQ(value("QUANTITY").toDouble(), 4.0);
    // Taking 4 from 10 leaves 6.
    EXPECT_EQ(stock(id), 6.0);
}

TEST_F(StockWithdrawalTest, AKitBatchMovesItsComponents)
{
    setConfig(ConfigKeys::SavePartMovements, true);
    for (const char* part : {"KIT1", "A", "B", "C"})
        Builders::addPart(conn(), {.partNumber = part});
    // Kit KIT1 holds A once, B twice and C three times.
    for (const auto& [part, quantity] : {std::pair{"A", 1}, std::pair{"B", 2}, std::pair{"C", 3}})
        Builders::insertRow(conn(), "PARTKITITEM", {{"PARTKIT", "KIT1"}, {"PARTNUMBER", part}, {"QUANTITY", quantity}});
    const qint64 kit = batch(5, {{"PARTNUMBER", "KIT1"}, {"PARTKIT", 1}});
    const qint64 component = batch(7, {{"PARTNUMBER", "A"}});
    // Taking 2 kits lowers only the kit batch (5 to 3), while A's own batch keeps 7. Movements are
    // 2 for the kit, then 2 × 1, 2 × 2 and 2 × 3 for the components, all under one MID.
    const auto line = take(conn(), kit, 2);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->value(QStringLiteral("PARTKIT")).toInt(), 1);
    EXPECT_EQ(stock(kit), 3.0);
    EXPECT_EQ(stock(component), 7.0);
    QSqlQuery m = conn().exec(QStringLiteral("SELECT MID, QUANTITY FROM MOVEMENT ORDER BY ID"));
    QList<QPair<int, double>> rows;
    while (m.next())
        rows.append({m.value(0).toInt(), m.value(1).toDouble()});
    EXPECT_EQ(rows, (QList<QPair<int, double>>{{35, 2.0}, {35, 2.0}, {35, 4.0}, {35, 6.0}}));
}

TEST_F(StockWithdrawalTest, TwoInstallationsTakeTheLastUnits)
{
    const qint64 id = batch(2);
    // A second connection on the same file stands for another installation.
    Connection other(db.path());
    EXPECT_TRUE(take(conn(), id, 2));
    // The first take empties the batch, so the second finds 0 units and is refused with msg_83,
    // which take turns into nullopt.
    EXPECT_FALSE(take(other, id, 2)); // the page shows "There is no enough parts in stock!"
    EXPECT_EQ(stock(id), 0.0);
}

TEST_F(StockWithdrawalTest, AFailureAfterTheBatchLoweredWritesNothing)
{
    setConfig(ConfigKeys::SavePartMovements, true);
    const qint64 id = batch(5);
    // The temporary trigger aborts any MOVEMENT insert, so the withdrawal fails part-way through.
    // The checks below require no movement and the stock still at 5.
    conn().exec(QStringLiteral("CREATE TEMP TRIGGER fail AFTER INSERT ON MOVEMENT BEGIN "
                               "SELECT RAISE(ABORT, 'injected'); END"));
    EXPECT_THROW(take(conn(), id, 2), AppError);
    conn().exec(QStringLiteral("DROP TRIGGER fail"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOVEMENT"), 0);
    EXPECT_EQ(stock(id), 5.0);
}

TEST_F(StockWithdrawalTest, TheBatchesAServiceMayTake)
{
    for (const char* site : {"North", "South"})
        Builders::insertRow(conn(), "SITE", {{"NAME", site}, {"ACTIVE", 1}});
    const qint64 everywhere = batch(1);
    const qint64 north = batch(1, {{"SITE", "North"}});
    const qint64 south = batch(1, {{"SITE", "South"}});
    const qint64 otherCar = batch(1, {{"USEUP", "Car 2"}});
    const qint64 thisCar = batch(1, {{"USEUP", car}});
    batch(1, {{"FUEL", 1}});
    const qint64 kit = batch(1, {{"PARTKIT", 1}});
    // With North chosen, the offer is the site-less batch, the North batch and this car's batch.
    // It excludes South, Car 2's batch, the fuel batch and the kit.
    EXPECT_EQ(offered(false, car, QStringLiteral("North")), (QList<qint64>{everywhere, north, thisCar}));
    // Without a site, the South batch joins as well.
    EXPECT_EQ(offered(false, car, QString()), (QList<qint64>{everywhere, north, south, thisCar}));
    // With kits on, only the kit batch is offered, despite its '*' USEUP and no site.
    EXPECT_EQ(offered(true, car, QStringLiteral("North")), (QList<qint64>{kit}));
    (void)otherCar;
}

TEST_F(StockWithdrawalTest, FuelBatchesFollowTheSite)
{
    for (const char* site : {"North", "South"})
        Builders::insertRow(conn(), "SITE", {{"NAME", site}, {"ACTIVE", 1}});
    // For North, only this site-less fuel batch qualifies. The South fuel batch, the empty fuel
    // batch and the non-fuel batch are left out.
    const qint64 tank = batch(35, {{"FUEL", 1}, {"NAME", "Diesel"}});
    batch(20, {{"FUEL", 1}, {"SITE", "South"}});
    batch(0, {{"FUEL", 1}});
    batch(9); // no fuel
    const QList<BatchChoice> choices = StockWithdrawal::fuelBatches(conn(), QStringLiteral("North"));
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].id, tank);
    // The label is ID, part number, stock and name joined by dashes.
    EXPECT_EQ(choices[0].label, QStringLiteral("%1-PRT_7-35-Diesel").arg(tank));
}

// A batch split into equal parts as a user takes them, in tenths so that the expected texts are
// exact: every part fits, the batch's label shows what is left as counted, and the last part
// leaves an empty batch (0) that no picker offers any more.
struct StockSplit {
    // Used as the generated test's name.
    const char* name;
    // Starting stock in tenths: 22 means 2.2.
    int inStockTenths;
    int partTenths;
};

// Combines the withdrawal fixture with one StockSplit per instance.
class FractionalSplit : public StockWithdrawalTest, public ::testing::WithParamInterface<StockSplit> {
protected:
    // Integer division; every listed case divides evenly, e.g. 45 / 15 gives 3 parts.
    int times() const { return GetParam().inStockTenths / GetParam().partTenths; }
    double part() const { return GetParam().partTenths / 10.0; }
    // The label's stock as the user counts it after `taken` parts.
    QString left(int taken) const
    {
        // Computed from whole tenths, so e.g. 22 tenths after 4 parts of 2 gives "1.4" with no
        // binary remainder.
        return QString::number((GetParam().inStockTenths - taken * GetParam().partTenths) / 10.0);
    }
    // Builds the label from the INSTOCK value stored in the database, so it shows what the
    // withdrawals actually left.
    QString label(qint64 id)
    {
        return StockWithdrawal::batchLabel(id, QStringLiteral("PRT_7"),
                                           scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {id}),
                                           QStringLiteral("Filter"));
    }
};

TEST_P(FractionalSplit, AServiceTakesEveryPartAndLeavesAnEmptyBatch)
{
    const qint64 id = batch(GetParam().inStockTenths / 10.0);
    double taken = 0;
    for (int i = 0; i < times(); ++i) {
        ASSERT_EQ(label(id), QStringLiteral("%1-PRT_7-%2-Filter").arg(id).arg(left(i))) << "before part " << i + 1;
        ASSERT_TRUE(offered(false, car, QString()).contains(id)) << "before part " << i + 1;
        // holds must agree that each part fits before it is taken.
        ASSERT_TRUE(StockWithdrawal::holds(conn(), id, part())) << "part " << i + 1;
        const auto line = take(conn(), id, part());
        ASSERT_TRUE(line) << "part " << i + 1;
        taken += line->value(QStringLiteral("QUANTITY")).toDouble();
    }
    EXPECT_EQ(stock(id), 0.0);
    EXPECT_EQ(label(id), QStringLiteral("%1-PRT_7-0-Filter").arg(id));
    EXPECT_FALSE(offered(false, car, QString()).contains(id));
    // An empty batch must refuse even one more part.
    EXPECT_FALSE(take(conn(), id, part()));
    // The parts are summed as doubles, so the total is compared with a tolerance.
    EXPECT_NEAR(taken, GetParam().inStockTenths / 10.0, 1e-9);
}

TEST_P(FractionalSplit, FillUpsTakeEveryPartAndLeaveAnEmptyBatch)
{
    const qint64 id = batch(GetParam().inStockTenths / 10.0, {{"FUEL", 1}});
    const auto choices = [&] {
        QList<qint64> ids;
        // No site is chosen, so every fuel batch with stock qualifies.
        for (const BatchChoice& c : StockWithdrawal::fuelBatches(conn(), QString()))
            ids << c.id;
        return ids;
    };
    for (int i = 0; i < times(); ++i) {
        ASSERT_TRUE(choices().contains(id)) << "before part " << i + 1;
        // Typed as the user would type it, e.g. "0.3" or "1.5", with a dot.
        const QString typed = QString::number(part());
        ASSERT_EQ(StockWithdrawal::fuelRefusal(conn(), label(id), id, typed, QLatin1Char('.')), QString())
            << "part " << i + 1;
        FuelWithdrawal w;
        // Each part gets its own fill-up at a distinct odometer.
        w.fillUpId = Builders::addFill(conn(), {.vehicle = car, .odometer = 1000.0 + i, .quantity = part()});
        w.batchId = id;
        w.vehicle = car;
        w.batchLabel = label(id);
        w.fuelType = QStringLiteral("Diesel");
        w.quantity = part();
        w.user = QStringLiteral("admin");
        w.now = QDateTime(QDate(2026, 5, 1), QTime(8, 0));
        ASSERT_NO_THROW(StockWithdrawal::fillUpFromStock(conn(), w)) << "part " << i + 1;
    }
    EXPECT_EQ(stock(id), 0.0);
    EXPECT_FALSE(choices().contains(id));
    // An emptied batch gives the same msg_171 as a quantity above its stock.
    EXPECT_EQ(StockWithdrawal::fuelRefusal(conn(), label(id), id, QString::number(part()), QLatin1Char('.')),
              QStringLiteral("msg_171"));
}

INSTANTIATE_TEST_SUITE_P(Splits, FractionalSplit,
                         ::testing::Values(StockSplit{"threeTenthsByTenths", 3, 1}, StockSplit{"oneByTenths", 10, 1},
                                           StockSplit{"sevenTenthsByTenths", 7, 1},
                                           StockSplit{"elevenTenthsByTenths", 11, 1},
                                           StockSplit{"twoPointTwoByTwoTenths", 22, 2},
                                           StockSplit{"ninetenthsByThreeTenths", 9, 3},
                                           StockSplit{"fourPointFiveByOnePointFive", 45, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stock value stored by an older version with the binary remainder keeps its meaning: 0.3
// less two tenths stored as 0.09999999999999998 still holds the last 0.1, and a remainder of
// 1.4e-16 is an empty batch.
TEST_F(StockWithdrawalTest, StoredRemaindersCountAsTheUserCountsThem)
{
    // Stored as 0.09999999999999998, below 0.1.
    const qint64 last = batch(0.3 - 0.1 - 0.1);
    ASSERT_LT(stock(last), 0.1);
    // holds and take both count the stored remainder as 0.1, and taking it leaves exactly 0.
    EXPECT_TRUE(StockWithdrawal::holds(conn(), last, 0.1));
    EXPECT_TRUE(take(conn(), last, 0.1));
    EXPECT_EQ(stock(last), 0.0);
    // Ten subtractions of 0.1 from 1.0 leave a tiny positive remainder. It counts as 0, so the
    // batch is not offered and even 0.000001 is refused.
    double residue = 1.0;
    for (int i = 0; i < 10; ++i)
        residue -= 0.1;
    ASSERT_GT(residue, 0.0);
    const qint64 empty = batch(residue);
    EXPECT_FALSE(offered(false, car, QString()).contains(empty));
    EXPECT_FALSE(take(conn(), empty, 0.000001));
}

// The used part of a fill-up is a line of the fill-up row written by the one writer of lines:
// the fill-up's vehicle copied as stored, FUEL 1 and the full audit stamp, as a service's part
// line gets them. A fill-up moved to another vehicle by another installation meanwhile is a
// conflict found before the batch is lowered.
TEST_F(StockWithdrawalTest, AFillUpsUsedPartIsALineOfTheFillUp)
{
    const qint64 id = batch(10, {{"FUEL", 1}});
    // Builds a withdrawal of 4 units at 1.5 (cost 6) from this batch, for the given fill-up and
    // Car 1.
    const auto withdrawal = [&](qint64 fill) {
        FuelWithdrawal w;
        w.fillUpId = fill;
        w.batchId = id;
        w.vehicle = car;
        w.batchLabel = StockWithdrawal::batchLabel(id, QStringLiteral("PRT_7"), 10, QStringLiteral("Filter"));
        w.fuelType = QStringLiteral("Diesel");
        w.quantity = 4;
        w.unitPrice = 1.5;
        w.cost = 6;
        w.user = QStringLiteral("admin");
        w.now = QDateTime(QDate(2026, 5, 1), QTime(8, 0));
        return w;
    };
    const qint64 fill = Builders::addFill(conn(), {.vehicle = car, .odometer = 1000, .quantity = 4});
    // Returns the ID of the new PARTUSED row.
    const qint64 line = StockWithdrawal::fillUpFromStock(conn(), withdrawal(fill));
    // SID is the fill-up, PIID the batch, NAME the fuel type, and VEHICLEID the fill-up's vehicle.
    // SQLite renders the reals as "4.0" and "6.0".
    EXPECT_EQ(scalar("SELECT SID || '|' || PIID || '|' || PARTNUMBER || '|' || NAME || '|' || VEHICLEID || '|' || "
                     "FUEL || '|' || QUANTITY || '|' || UNITPRICE || '|' || TOTALPRICE || '|' || CREATEDBY || '|' || "
                     "CREATEDON || '|' || MODIFIEDBY || '|' || MODIFIEDON FROM PARTUSED WHERE ID = ?",
                     {line})
                  .toString()
                  .toStdString(),
              QStringLiteral("%1|%2|PRT_7|Diesel|Car 1|1|4.0|1.5|6.0|admin|2026-05-01 08:00:00.000|admin|"
                             "2026-05-01 08:00:00.000")
                  .arg(fill)
                  .arg(id)
                  .toStdString());
    EXPECT_EQ(stock(id), 6.0);

    // A second fill-up is moved to Car 2 through another connection, while the withdrawal still
    // names Car 1.
    const qint64 moved = Builders::addFill(conn(), {.vehicle = car, .odometer = 1100, .quantity = 4});
    {
        Connection other(db.path());
        other.exec(QStringLiteral("UPDATE FUEL SET VEHICLEID = 'Car 2' WHERE ID = ?"), {moved});
    }
    try {
        Transaction tx(conn());
        StockWithdrawal::fillUpFromStock(conn(), withdrawal(moved));
        tx.commit();
        ADD_FAILURE() << "taken for a fill-up of another vehicle";
    } catch (const AppError& e) {
        // The vehicle mismatch is an EditConflict. The stock stays 6 and the moved fill-up gets no
        // line.
        EXPECT_EQ(e.className(), ErrorClass::EditConflict);
    }
    EXPECT_EQ(stock(id), 6.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED WHERE SID = ?", {moved}), 0);
}

// The page checked the batch before the save; another installation took the last units in
// between: the save is refused with the page's own plain message, not as a failure.
TEST_F(StockWithdrawalTest, AFillUpThatLosesTheLastUnitsIsARefusal)
{
    const qint64 id = batch(10, {{"FUEL", 1}});
    Connection other(db.path());
    // The other installation lowers the batch to 4 after the page's check but before this
    // withdrawal of 6.
    other.exec(QStringLiteral("UPDATE PARTINVENTORY SET INSTOCK = 4 WHERE ID = ?"), {id});
    FuelWithdrawal w;
    w.fillUpId = Builders::addFill(conn(), {.vehicle = car, .odometer = 1000, .quantity = 6});
    w.batchId = id;
    w.vehicle = car;
    w.quantity = 6;
    try {
        StockWithdrawal::withdrawFuel(conn(), w);
        FAIL() << "taken";
    } catch (const AppError& e) {
        // The shortfall is a Refused error carrying the page's message, and the batch keeps its 4.
        EXPECT_EQ(e.className(), ErrorClass::Refused);
        EXPECT_EQ(e.message(), QStringLiteral("Fuel quantity is not enough in the selected inventory stock! Fill-up is not possible!"));
    }
    EXPECT_EQ(stock(id), 4.0);
}

} // namespace
