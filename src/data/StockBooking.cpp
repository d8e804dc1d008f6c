/*
 * Books a new PARTINVENTORY row together with its movement entries. bookPart reads the part's
 * copied columns into a NewBatch and hands it to book. book checks the quantity, inserts one row
 * that binds every copied column plus the stock, price and audit columns, then writes the movement
 * inside the same transaction. typedQuantity and refusalOf only read.
 */
#include "data/StockBooking.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DecimalMask.h"
#include "data/MovementLog.h"
#include "data/StockQuantity.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace StockBooking {

namespace {

// The columns a batch copies from what it is booked from, in the table's order.
const QStringList& copiedColumns()
{
    // The one fixed list names both the INSERT's columns and what bookPart copies from PART.
    static const QStringList columns{
        QStringLiteral("POID"),       QStringLiteral("POUSERID"),     QStringLiteral("PARTNUMBER"),
        QStringLiteral("SUPPLIERID"), QStringLiteral("NAME"),         QStringLiteral("MANUFACTURER"),
        QStringLiteral("DEALER"),     QStringLiteral("MEASURE"),      QStringLiteral("NET"),
        QStringLiteral("TAX"),        QStringLiteral("TAXPERCENT"),   QStringLiteral("DISCOUNT"),
        QStringLiteral("FREIGHT"),    QStringLiteral("UNITPRICE"),    QStringLiteral("USEUP"),
        QStringLiteral("WARRANTYDAY"), QStringLiteral("WARRANTYODO"), QStringLiteral("SITE"),
        QStringLiteral("FUEL"),       QStringLiteral("PARTKIT")};
    return columns;
}

} // namespace

TypedQuantity typedQuantity(const QString& text, QChar decimalSeparator)
{
    // Whitespace alone counts as empty. The negated test also refuses a value that counts as 0 at
    // six decimals, such as 0.0000004.
    if (text.trimmed().isEmpty())
        return {std::nullopt, QStringLiteral("msg_37")};
    const std::optional<double> value = StoredFormat::parseNumber(text.trimmed(), decimalSeparator);
    if (!value || !(StockQuantity::counted(*value) > 0))
        return {std::nullopt, QStringLiteral("stock_quantity")};
    return {value, QString()};
}

QString refusalOf(const Connection& connection, qint64 partId)
{
    QSqlQuery q = connection.exec(QStringLiteral("SELECT ACTIVE, PARTKITITEM FROM PART WHERE ID = ?"), {partId});
    if (!q.next())
        throw databaseError(QStringLiteral("No part %1").arg(partId));
    // Inactivity is tested first, so a part that is both inactive and a kit component gets
    // msg_166.
    if (!StoredFormat::toBool(q.value(0)))
        return QStringLiteral("msg_166");
    if (StoredFormat::toBool(q.value(1)))
        return QStringLiteral("msg_235");
    return QString();
}

qint64 book(Connection& connection, const NewBatch& batch, const QString& chosenSite, const QString& user,
            const QDateTime& now)
{
    // Checked before the transaction opens, so a bad quantity throws with nothing written.
    StockQuantity::requireAbove0(batch.quantity);
    Transaction tx(connection);
    QStringList names;
    QVariantList values;
    // Every copied column is named even when batch.columns lacks it. Names come only from the
    // fixed list, and every value is bound.
    for (const QString& column : copiedColumns()) {
        names << column;
        values << StoredFormat::blankAsNull(batch.columns.value(column));
    }
    const QVariant unitPrice = StoredFormat::blankAsNull(batch.columns.value(QStringLiteral("UNITPRICE")));
    QVariant total;
    // TOTALPRICE stays NULL without a unit price; quantity 3 at UNITPRICE 2.5 gives 7.5, then the
    // mask's rounding.
    if (!unitPrice.isNull())
        total = DecimalMask::fromConfig().round(batch.quantity * unitPrice.toDouble());
    // An empty user becomes NULL in both BOOKEDBY and CREATEDBY, and one stamp fills BOOKINGDATE
    // and CREATEDON alike.
    const QVariant userValue = user.isEmpty() ? QVariant() : QVariant(user);
    const QVariant stamp = StoredFormat::dateTimeValue(now);
    names << QStringLiteral("INSTOCK") << QStringLiteral("TOTALPRICE") << QStringLiteral("BOOKINGDATE")
          << QStringLiteral("BOOKEDBY") << QStringLiteral("CREATEDBY") << QStringLiteral("CREATEDON");
    values << batch.quantity << total << stamp << userValue << userValue << stamp;
    // One placeholder per name: 20 copied plus 6 booking columns make 26, in the order of values.
    const QString marks = QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','));
    const QSqlQuery q = connection.exec(
        QStringLiteral("INSERT INTO PARTINVENTORY (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks), values);
    const qint64 id = q.lastInsertId().toLongLong();

    // The movement takes the raw column values and is written before commit, so batch and
    // movements land together.
    MovementLog::Entry entry;
    entry.kind = batch.movementKind;
    entry.sid = batch.movementSource;
    entry.name = batch.columns.value(QStringLiteral("NAME")).toString();
    entry.item = batch.columns.value(QStringLiteral("PARTNUMBER")).toString();
    entry.quantity = batch.quantity;
    entry.partKit = StoredFormat::toBool(batch.columns.value(QStringLiteral("PARTKIT")));
    entry.ownSite = batch.columns.value(QStringLiteral("SITE")).toString();
    MovementLog::write(connection, entry, chosenSite, user, now);
    tx.commit();
    return id;
}

qint64 bookPart(Connection& connection, qint64 partId, double quantity, const QString& chosenSite,
                const QString& user, const QDateTime& now)
{
    NewBatch batch;
    batch.quantity = quantity;
    batch.movementKind = MovementLog::Kind::CatalogueBooking;
    batch.movementSource = partId;
    QSqlQuery q = connection.exec(QStringLiteral("SELECT * FROM PART WHERE ID = ?"), {partId});
    if (!q.next())
        throw databaseError(QStringLiteral("No part %1").arg(partId));
    // Copies only the listed columns PART actually has; any other stays absent from batch.columns.
    for (const QString& column : copiedColumns()) {
        const int index = q.record().indexOf(column);
        if (index >= 0)
            batch.columns.insert(column, q.value(index));
    }
    return book(connection, batch, chosenSite, user, now);
}

} // namespace StockBooking
