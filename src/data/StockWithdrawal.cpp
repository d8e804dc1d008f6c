#include "data/StockWithdrawal.h"

#include "data/AppError.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "strings/Catalogue.h"

#include <QSqlQuery>

#include <vector>

namespace {

struct Batch {
    qint64 id = 0;
    QString partNumber;
    QString label;
    double inStock = 0;
};

// The fuel batches, each with its label.
std::vector<Batch> fuelBatchRows(const Connection& connection)
{
    QSqlQuery q = connection.exec(QStringLiteral("SELECT ID, PARTNUMBER, INSTOCK, NAME, FUEL FROM PARTINVENTORY ORDER BY ID"));
    std::vector<Batch> batches;
    while (q.next()) {
        if (!StoredFormat::toBool(q.value(4)))
            continue;
        Batch b;
        b.id = q.value(0).toLongLong();
        b.partNumber = q.value(1).toString();
        b.inStock = q.value(2).toDouble();
        b.label = StockWithdrawal::batchLabel(b.id, b.partNumber, q.value(2), q.value(3).toString());
        batches.push_back(std::move(b));
    }
    return batches;
}

std::vector<Batch> batchesOf(const Connection& connection, const QString& label)
{
    std::vector<Batch> found;
    for (Batch& b : fuelBatchRows(connection))
        if (b.label == label)
            found.push_back(std::move(b));
    return found;
}

} // namespace

QString StockWithdrawal::batchLabel(qint64 id, const QString& partNumber, const QVariant& inStock, const QString& name)
{
    QString stock;
    if (inStock.isValid() && !inStock.isNull()) {
        bool number = false;
        const double value = inStock.toDouble(&number);
        stock = number ? StoredFormat::formatNumber(value, 10, DisplayFormats::current().decimalSeparator)
                       : inStock.toString();
    }
    return QStringList{QString::number(id), partNumber, stock, name}.join(QLatin1Char('-'));
}

QStringList StockWithdrawal::fuelBatches(const Connection& connection)
{
    QStringList labels;
    for (const Batch& b : fuelBatchRows(connection))
        if (b.inStock > 0)
            labels << b.label;
    return labels;
}

bool StockWithdrawal::enoughFuel(const Connection& connection, const QString& batchLabel, double quantity)
{
    for (const Batch& b : batchesOf(connection, batchLabel))
        if (b.inStock < quantity)
            return false;
    return true;
}

void StockWithdrawal::withdrawFuel(Connection& connection, const FuelWithdrawal& w)
{
    Transaction tx(connection);
    const std::vector<Batch> batches = batchesOf(connection, w.batchLabel);
    if (batches.empty())
        throw databaseError(QStringLiteral("No stock batch %1").arg(w.batchLabel));
    for (const Batch& b : batches) {
        // Lowered only while it still holds the quantity, whoever took from it meanwhile.
        connection.exec(QStringLiteral("UPDATE PARTINVENTORY SET INSTOCK = INSTOCK - ? WHERE ID = ? AND INSTOCK >= ?"),
                        {w.quantity, b.id, w.quantity});
        if (connection.changes() != 1)
            throw databaseError(tr_("msg_171"));
    }
    const QVariant user = w.user.isEmpty() ? QVariant() : QVariant(w.user);
    const QVariant now = StoredFormat::dateTimeValue(w.now);
    if (w.movements) {
        connection.exec(QStringLiteral("INSERT INTO MOVEMENT (NAME, ITEM, \"DATE\", \"FROM\", \"TO\", QUANTITY, CLOSED, "
                                       "MID, SID, CREATEDBY, CREATEDON) VALUES (?, ?, ?, ?, ?, ?, 1, 8, ?, ?, ?)"),
                        {w.fuelType, w.batchLabel, now, tr_("mbtn18_1"), tr_("mbtn31_1"), w.quantity, w.fillUpId, user,
                         now});
    }
    const Batch& taken = batches.back();
    connection.exec(QStringLiteral("INSERT INTO PARTUSED (SID, PIID, PARTNUMBER, NAME, VEHICLEID, QUANTITY, UNITPRICE, "
                                   "TOTALPRICE, FUEL, CREATEDBY, CREATEDON) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
                    {w.fillUpId, taken.id, taken.partNumber, w.fuelType, w.vehicle.isEmpty() ? QVariant() : QVariant(w.vehicle),
                     w.quantity, w.unitPrice, w.cost, user, now});
    tx.commit();
}
