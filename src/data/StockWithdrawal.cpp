/*
 * Takes stock from PARTINVENTORY batches, either for a fill-up from own stock or for a service's
 * part line. Pickers are built from fuelBatches, with labels and chosen mapping a label back to
 * its ID, or from the statement serviceBatches returns. Before a save, fuelRefusal and holds check
 * a batch outside any transaction. At the save, withdrawFuel and takeForService read the batch
 * again inside a transaction, lower it through lower, write a movement row and return the
 * used-part line's column values. fillUpFromStock hands withdrawFuel to OwnedRows::appendLine as
 * the step that fills the fill-up's PARTUSED line.
 */
#include "data/StockWithdrawal.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/MovementLog.h"
#include "data/SiteFilter.h"
#include "data/StockBooking.h"
#include "data/StockQuantity.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>
#include <QSqlRecord>

// A NULL or invalid stock leaves an empty field, so the label still has four parts, e.g.
// "12-P7--Diesel". A numeric stock is counted and shown with at most StockQuantity::Decimals
// decimals and the current separator; any other text is kept as it is.
QString StockWithdrawal::batchLabel(qint64 id, const QString& partNumber, const QVariant& inStock, const QString& name)
{
    QString stock;
    if (inStock.isValid() && !inStock.isNull()) {
        bool number = false;
        const double value = inStock.toDouble(&number);
        // As counted: a batch of 0.3 less 0.1 shows 0.2.
        stock = number ? StoredFormat::formatNumber(StockQuantity::counted(value), StockQuantity::Decimals,
                                                    DisplayFormats::current().decimalSeparator)
                       : inStock.toString();
    }
    // Parts are joined unescaped, so chosen can match a label only as a whole string.
    return QStringList{QString::number(id), partNumber, stock, name}.join(QLatin1Char('-'));
}

QList<BatchChoice> StockWithdrawal::fuelBatches(const Connection& connection, const QString& site)
{
    // The counted-stock expression filters in SQL, so a batch whose remainder is below the last
    // decimal is never offered. The site is checked row by row after reading, through
    // SiteFilter::accepts.
    QSqlQuery q = connection.exec(QStringLiteral("SELECT ID, PARTNUMBER, INSTOCK, NAME, SITE FROM PARTINVENTORY "
                                                 "WHERE FUEL = 1 AND %1 > 0 ORDER BY ID")
                                      .arg(StockQuantity::countedSql(QStringLiteral("INSTOCK"))));
    QList<BatchChoice> batches;
    while (q.next()) {
        if (!SiteFilter::accepts(site, q.value(4)))
            continue;
        const qint64 id = q.value(0).toLongLong();
        // INSTOCK is passed as a QVariant so that batchLabel can tell a NULL stock from 0.
        batches.append({id, batchLabel(id, q.value(1).toString(), q.value(2), q.value(3).toString())});
    }
    return batches;
}

// A missing row or a NULL INSTOCK means the batch does not hold the quantity. Both sides are
// compared as counted, so a float remainder just under 0.1 still holds a quantity of 0.1.
bool StockWithdrawal::holds(const Connection& connection, qint64 batchId, double quantity)
{
    QSqlQuery q = connection.exec(QStringLiteral("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?"), {batchId});
    return q.next() && !q.value(0).isNull() && StockQuantity::counted(q.value(0)) >= StockQuantity::counted(quantity);
}

QStringList StockWithdrawal::labels(const QList<BatchChoice>& batches)
{
    QStringList labels;
    for (const BatchChoice& batch : batches)
        labels << batch.label;
    return labels;
}

// Returns the first batch whose label is equal; an empty or unknown label gives 0.
qint64 StockWithdrawal::chosen(const QList<BatchChoice>& batches, const QString& label)
{
    for (const BatchChoice& batch : batches)
        if (batch.label == label)
            return batch.id;
    return 0;
}

// The checks run in order (label, typed quantity, stock), and the first failing one gives the
// refusal id. The label, not batchId, decides whether a batch was chosen.
QString StockWithdrawal::fuelRefusal(const Connection& connection, const QString& batchLabel, qint64 batchId,
                                     const QString& typedQuantity, QChar decimalSeparator)
{
    if (batchLabel.isEmpty())
        return QStringLiteral("msg_39");
    const StockBooking::TypedQuantity quantity = StockBooking::typedQuantity(typedQuantity, decimalSeparator);
    if (!quantity.value)
        return quantity.refusal;
    // This reads the stock outside any transaction, so withdrawFuel checks it again when the save
    // runs.
    return holds(connection, batchId, *quantity.value) ? QString() : QStringLiteral("msg_171");
}

// Only a row with FROMSTOCK true and STOCKOK false owes a withdrawal: FROMSTOCK 1 with STOCKOK 0
// gives a FuelWithdrawal, and STOCKOK 1 gives nullopt. The batch ID comes from the caller;
// everything else is read from the row as stored.
std::optional<FuelWithdrawal> StockWithdrawal::owedByFillUp(const Dataset& fuel, int row, qint64 batchId,
                                                            const QString& user, const QDateTime& now)
{
    const auto value = [&](const char* column) { return fuel.value(row, QLatin1String(column)); };
    if (!StoredFormat::toBool(value("FROMSTOCK")) || StoredFormat::toBool(value("STOCKOK")))
        return std::nullopt;
    FuelWithdrawal w;
    w.fillUpId = fuel.id(row);
    w.batchId = batchId;
    w.vehicle = value("VEHICLEID").toString();
    w.batchLabel = value("STOCKID").toString();
    w.fuelType = value("FUELTYPE").toString();
    // A NULL or non-numeric QUANTITY reads as 0 here, which withdrawFuel refuses through
    // requireAbove0.
    w.quantity = value("QUANTITY").toDouble();
    w.unitPrice = value("UNITPRICE").toDouble();
    w.cost = value("COST").toDouble();
    w.user = user;
    w.now = now;
    return w;
}

// The guarded update is done by StockQuantity::lower. False means no row was lowered, because the
// batch is gone or holds less than the quantity.
bool StockWithdrawal::lower(Connection& connection, qint64 batchId, double quantity)
{
    return StockQuantity::lower(connection, QStringLiteral("PARTINVENTORY"), QStringLiteral("INSTOCK"), batchId, quantity);
}

// Describes the PARTUSED line owned by a FUEL row. SID holds the owner's ID, VEHICLEID is copied
// from the owner, and FUEL is fixed at 1.
OwnedRows::Line StockWithdrawal::fillUpLine()
{
    return OwnedRows::Line{
        .table = QStringLiteral("PARTUSED"),
        .column = QStringLiteral("SID"),
        .ownerTable = QStringLiteral("FUEL"),
        .ownerKeyColumn = QStringLiteral("ID"),
        .copies = {{QStringLiteral("VEHICLEID"), QStringLiteral("VEHICLEID")}},
        .fixed = {{QStringLiteral("FUEL"), 1}},
    };
}

QVariantMap StockWithdrawal::withdrawFuel(Connection& connection, const FuelWithdrawal& w)
{
    // The quantity is checked before the transaction opens, so a bad value throws before any
    // statement runs.
    StockQuantity::requireAbove0(w.quantity);
    // The read, the lowering and the movement row commit together. A throw before commit leaves tx
    // uncommitted.
    Transaction tx(connection);
    // PARTNUMBER is read first so the returned line can carry it. A missing row short-circuits
    // before lower, and both failures give the same refusal.
    QSqlQuery q = connection.exec(QStringLiteral("SELECT PARTNUMBER FROM PARTINVENTORY WHERE ID = ?"), {w.batchId});
    // Another installation took the units (or the batch) since the page's check: the user's to
    // know, not a failure; the whole save rolls back.
    if (!q.next() || !lower(connection, w.batchId, w.quantity))
        throw WriteRefusal(QStringLiteral("msg_1"), QStringLiteral("msg_171"));
    const QString partNumber = q.value(0).toString();
    MovementLog::Entry entry;
    entry.kind = MovementLog::Kind::FuelWithdrawal;
    entry.sid = w.fillUpId;
    entry.name = w.fuelType;
    entry.item = w.batchLabel;
    entry.quantity = w.quantity;
    // The fill-up passes an empty site to the movement log, where takeForService passes the chosen
    // site.
    MovementLog::write(connection, entry, QString(), w.user, w.now);
    tx.commit();
    // NAME is the fuel type rather than the batch's NAME, and TOTALPRICE is the fill-up's cost as
    // stored, not quantity times unit price.
    return {{QStringLiteral("PIID"), w.batchId},
            {QStringLiteral("PARTNUMBER"), partNumber},
            {QStringLiteral("NAME"), w.fuelType},
            {QStringLiteral("QUANTITY"), w.quantity},
            {QStringLiteral("UNITPRICE"), w.unitPrice},
            {QStringLiteral("TOTALPRICE"), w.cost}};
}

qint64 StockWithdrawal::fillUpFromStock(Connection& connection, const FuelWithdrawal& w)
{
    // A fill-up without a vehicle keeps VEHICLEID NULL, never an empty text.
    const QVariantMap held{{QStringLiteral("VEHICLEID"), w.vehicle.isEmpty() ? QVariant() : QVariant(w.vehicle)}};
    return OwnedRows::appendLine(
        connection, fillUpLine(), w.fillUpId, held, [&](Connection& c) { return withdrawFuel(c, w); }, w.user, w.now);
}

// Only values are bound; the counted-stock expression and the site condition are fixed text.
// Values follow the placeholder order: PARTKIT, USEUP, then the site. For example, kits true,
// vehicle "V1" and site "A" give {1, "V1", "A"}. With site "" the SITE condition is left out.
StockWithdrawal::Statement StockWithdrawal::serviceBatches(bool kits, const QString& vehicle, const QString& site)
{
    Statement s;
    s.sql = QStringLiteral("SELECT * FROM PARTINVENTORY WHERE %1 > 0 AND PARTKIT = ? AND FUEL = 0 "
                           "AND (USEUP = '*' OR USEUP = ?)")
                .arg(StockQuantity::countedSql(QStringLiteral("INSTOCK")));
    s.values = {kits ? 1 : 0, vehicle};
    if (!site.isEmpty()) {
        s.sql += QStringLiteral(" AND ") + SiteFilter::condition(QStringLiteral("SITE"));
        s.values << site;
    }
    s.sql += QStringLiteral(" ORDER BY ID");
    return s;
}

// Each input may be NULL or text, and StoredFormat::toNumber turns it into a number or nothing.
// With unit price 2.5 and quantity 3, the total is mask.round(7.5). Without a price, both prices
// are a NULL of type double.
PartLineValues StockWithdrawal::lineValues(const QVariant& unitPrice, const QVariant& warrantyDays,
                                           const QVariant& warrantyDistance, double quantity,
                                           const QDate& serviceDate, const QVariant& serviceOdometer,
                                           const NumberMask& mask)
{
    PartLineValues v;
    const auto price = StoredFormat::toNumber(unitPrice);
    v.unitPrice = price ? QVariant(*price) : QVariant(QMetaType::fromType<double>());
    v.totalPrice = price ? QVariant(mask.round(quantity * *price)) : QVariant(QMetaType::fromType<double>());
    // With no number, warrantyDay stays an invalid QVariant. Under 1 day, or with no valid service
    // date, it is NULL. Otherwise it is the service date plus the days truncated, so 30.7 days
    // adds 30.
    if (const auto days = StoredFormat::toNumber(warrantyDays)) {
        v.warrantyDay = (*days < 1 || !serviceDate.isValid())
                            ? QVariant(QMetaType::fromType<QString>())
                            : StoredFormat::dateValue(serviceDate.addDays(static_cast<qint64>(*days)));
    }
    if (const auto distance = StoredFormat::toNumber(warrantyDistance)) {
        const auto odometer = StoredFormat::toNumber(serviceOdometer);
        // A distance of 0 or less gives NULL. A positive distance is added to the odometer, or to
        // 0 when the odometer is not a number; 10000 on an odometer of 45000 gives 55000.
        v.warrantyOdo = (*distance <= 0) ? QVariant(QMetaType::fromType<double>())
                                         : QVariant(odometer.value_or(0.0) + *distance);
    }
    return v;
}

// The batch row is read, then the service's date and odometer, and only then is the batch lowered.
// A missing service therefore throws a database error before any stock changes. A missing batch or
// a failed lower is a refusal of kind Error, and everything commits together.
QVariantMap StockWithdrawal::takeForService(Connection& connection, const ServiceWithdrawal& w)
{
    StockQuantity::requireAbove0(w.quantity);
    Transaction tx(connection);
    QSqlQuery b = connection.exec(QStringLiteral("SELECT * FROM PARTINVENTORY WHERE ID = ?"), {w.batchId});
    // Another installation took the units (or the batch) since the page's check: nothing is
    // written, and the user is told as by that check.
    if (!b.next() || !(w.quantity > 0))
        throw WriteRefusal(QStringLiteral("msg_77"), QStringLiteral("msg_83"), WriteRefusal::Kind::Error);
    const QSqlRecord batch = b.record();
    // DATE is quoted because it is an SQL keyword.
    QSqlQuery s = connection.exec(QStringLiteral("SELECT \"DATE\", ODOMETER FROM SERVICE WHERE ID = ?"), {w.serviceId});
    if (!s.next())
        throw databaseError(QStringLiteral("No service %1").arg(w.serviceId));
    if (!lower(connection, w.batchId, w.quantity))
        throw WriteRefusal(QStringLiteral("msg_77"), QStringLiteral("msg_83"), WriteRefusal::Kind::Error);
    const PartLineValues v =
        lineValues(batch.value(QStringLiteral("UNITPRICE")), batch.value(QStringLiteral("WARRANTYDAY")),
                   batch.value(QStringLiteral("WARRANTYODO")), w.quantity,
                   StoredFormat::parseDate(s.value(0).toString()).value_or(QDate()), s.value(1),
                   DecimalMask::fromConfig());
    const bool partKit = StoredFormat::toBool(batch.value(QStringLiteral("PARTKIT")));
    const QString supplier = batch.value(QStringLiteral("SUPPLIERID")).toString();
    // UNITPRICE and SELLINGPRICE both take the batch's unit price. An empty SUPPLIERID is kept as
    // NULL, and FUEL and PARTKIT are normalised to 0 or 1.
    QVariantMap line{
        {QStringLiteral("PIID"), w.batchId},
        {QStringLiteral("PARTNUMBER"), batch.value(QStringLiteral("PARTNUMBER"))},
        {QStringLiteral("NAME"), batch.value(QStringLiteral("NAME"))},
        {QStringLiteral("SUPPLIERID"), supplier.isEmpty() ? QVariant() : QVariant(supplier)},
        {QStringLiteral("QUANTITY"), w.quantity},
        {QStringLiteral("UNITPRICE"), v.unitPrice},
        {QStringLiteral("SELLINGPRICE"), v.unitPrice},
        {QStringLiteral("TOTALPRICE"), v.totalPrice},
        {QStringLiteral("FUEL"), StoredFormat::boolValue(StoredFormat::toBool(batch.value(QStringLiteral("FUEL"))))},
        {QStringLiteral("TAXPERCENT"), batch.value(QStringLiteral("TAXPERCENT"))},
        {QStringLiteral("PARTKIT"), StoredFormat::boolValue(partKit)},
    };
    // Both warranty keys are always present in the returned map.
    line.insert(QStringLiteral("WARRANTYDAY"), v.warrantyDay.isValid() ? v.warrantyDay : QVariant());
    line.insert(QStringLiteral("WARRANTYODO"), v.warrantyOdo.isValid() ? v.warrantyOdo : QVariant());
    MovementLog::Entry entry;
    entry.kind = MovementLog::Kind::ServiceWithdrawal;
    // The movement's SID is the batch here, while withdrawFuel uses the fill-up's ID.
    entry.sid = w.batchId;
    entry.name = batch.value(QStringLiteral("NAME")).toString();
    entry.item = batch.value(QStringLiteral("PARTNUMBER")).toString();
    entry.quantity = w.quantity;
    entry.partKit = partKit;
    entry.ownSite = batch.value(QStringLiteral("SITE")).toString();
    // Unlike the fill-up, this passes the site chosen on the Main page, beside the batch's own
    // SITE in the entry.
    MovementLog::write(connection, entry, w.chosenSite, w.user, w.now);
    tx.commit();
    return line;
}
