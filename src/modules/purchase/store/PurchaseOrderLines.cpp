/*
 * Reads and writes a purchase order's lines in POITEMS for the order page: itemValues builds a new
 * line from the PURCHASEORDER and PART rows, and bookIn moves a delivered quantity from the line's
 * OPENORDER into a stock batch. The other functions read one value, build or run one statement, or
 * return fixed declarations and text ids. Rows are fetched by ID through rowOf, which throws when
 * the row is gone. A vanished order, item or line therefore stops the call before any value is
 * built or written.
 */
#include "modules/purchase/store/PurchaseOrderLines.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DecimalMask.h"
#include "data/StockBooking.h"
#include "data/StockQuantity.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace PurchaseOrderLines {

namespace {

// The item's columns a line copies; empty texts are stored as NULL.
const QStringList& itemColumns()
{
    // Built once on the first call and shared by every later call. Each name must exist in PART,
    // since itemValues reads it from the item's row, and the same name becomes the key of the
    // line's value.
    static const QStringList columns{
        QStringLiteral("PARTNUMBER"), QStringLiteral("NAME"),        QStringLiteral("NET"),
        QStringLiteral("TAX"),        QStringLiteral("TAXPERCENT"),  QStringLiteral("DISCOUNT"),
        QStringLiteral("FREIGHT"),    QStringLiteral("USEUP"),       QStringLiteral("WARRANTYDAY"),
        QStringLiteral("WARRANTYODO"), QStringLiteral("SUPPLIERID"), QStringLiteral("MANUFACTURER"),
        QStringLiteral("MEASURE"),    QStringLiteral("SITE"),        QStringLiteral("UNITPRICE"),
        QStringLiteral("FUEL"),       QStringLiteral("PARTKIT")};
    return columns;
}

// The line's columns a batch takes.
const QStringList& batchColumns()
{
    // bookIn looks each name up in the line's POITEMS row and passes the value on unchanged into
    // the batch's columns.
    static const QStringList columns{
        QStringLiteral("POID"),       QStringLiteral("POUSERID"),     QStringLiteral("PARTNUMBER"),
        QStringLiteral("NAME"),       QStringLiteral("SUPPLIERID"),   QStringLiteral("MANUFACTURER"),
        QStringLiteral("DEALER"),     QStringLiteral("MEASURE"),      QStringLiteral("UNITPRICE"),
        QStringLiteral("USEUP"),      QStringLiteral("SITE"),         QStringLiteral("WARRANTYDAY"),
        QStringLiteral("WARRANTYODO"), QStringLiteral("FUEL"),        QStringLiteral("PARTKIT")};
    return columns;
}

// Selects the whole row by ID and leaves the query positioned on it, so callers read columns by
// name with value(). A missing row throws a database error naming the ID and table instead of
// returning an empty query.
QSqlQuery rowOf(const Connection& connection, const QString& table, qint64 id)
{
    QSqlQuery q = connection.exec(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(table), {id});
    if (!q.next())
        throw databaseError(QStringLiteral("No row %1 in %2").arg(id).arg(table));
    return q;
}

} // namespace

bool orderClosed(const Connection& connection, qint64 orderId)
{
    return StoredFormat::toBool(connection.scalar(QStringLiteral("SELECT CLOSED FROM PURCHASEORDER WHERE ID = ?"), {orderId}));
}

double openQuantity(const Connection& connection, qint64 lineId)
{
    return StockQuantity::counted(connection.scalar(QStringLiteral("SELECT OPENORDER FROM POITEMS WHERE ID = ?"), {lineId}));
}

// Links POITEMS.POID to PURCHASEORDER.POID; the lock names the CLOSED column and two text ids for
// OwnedRows to apply.
OwnedRows::Line orderLine()
{
    return OwnedRows::Line{
        .table = QStringLiteral("POITEMS"),
        .column = QStringLiteral("POID"),
        .ownerTable = QStringLiteral("PURCHASEORDER"),
        .ownerKeyColumn = QStringLiteral("POID"),
        .lock = {{QStringLiteral("CLOSED")}, QStringLiteral("msg_108"), QStringLiteral("msg_195")},
    };
}

// The quantity is checked before either row is loaded, so a bad quantity throws before any query
// runs. Example: quantity 3 at unit price 12.5 gives 37.5, then rounded by the configured mask;
// without a unit price TOTALPRICE stays null rather than 0.
QVariantMap itemValues(const Connection& connection, qint64 orderId, qint64 partId, double quantity)
{
    StockQuantity::requireAbove0(quantity);
    const QSqlQuery order = rowOf(connection, QStringLiteral("PURCHASEORDER"), orderId);
    const QSqlQuery item = rowOf(connection, QStringLiteral("PART"), partId);
    QVariantMap values{{QStringLiteral("POUSERID"), StoredFormat::blankAsNull(order.value(QStringLiteral("POUSERID")))},
                       {QStringLiteral("DEALER"), StoredFormat::blankAsNull(order.value(QStringLiteral("SUPPLIER")))}};
    for (const QString& column : itemColumns())
        values.insert(column, StoredFormat::blankAsNull(item.value(column)));
    // The price is taken again through blankAsNull so that an empty price leaves the total null
    // instead of multiplying by 0.
    const QVariant unitPrice = StoredFormat::blankAsNull(item.value(QStringLiteral("UNITPRICE")));
    values.insert(QStringLiteral("QUANTITY"), quantity);
    // OPENORDER starts equal to QUANTITY, since nothing of a new line has been booked in yet.
    values.insert(QStringLiteral("OPENORDER"), quantity);
    values.insert(QStringLiteral("TOTALPRICE"),
                  unitPrice.isNull() ? QVariant()
                                     : QVariant(DecimalMask::fromConfig().round(quantity * unitPrice.toDouble())));
    return values;
}

// The steps run in order inside one Transaction: read the line, check that something is open,
// lower OPENORDER, then book the batch. A throw from any step skips the commit.
BookIn bookIn(Connection& connection, qint64 lineId, double quantity, const QString& chosenSite, const QString& user,
              const QDateTime& now)
{
    StockQuantity::requireAbove0(quantity);
    Transaction tx(connection);
    const QSqlQuery line = rowOf(connection, QStringLiteral("POITEMS"), lineId);
    // A refusal has written nothing; its level ends as done.
    if (!(StockQuantity::counted(line.value(QStringLiteral("OPENORDER"))) > 0)) {
        tx.commit();
        return {Outcome::NothingOpen, 0};
    }
    if (!StockQuantity::lower(connection, QStringLiteral("POITEMS"), QStringLiteral("OPENORDER"), lineId, quantity)) {
        tx.commit();
        return {Outcome::NotEnough, 0};
    }
    // The batch records the line's ID as its movement source, which ties the stock movement back
    // to this line.
    StockBooking::NewBatch batch;
    batch.quantity = quantity;
    batch.movementKind = MovementLog::Kind::OrderBookIn;
    batch.movementSource = lineId;
    for (const QString& column : batchColumns())
        batch.columns.insert(column, line.value(column));
    // The new batch's ID from StockBooking::book is returned to the caller in BookIn::batch.
    const qint64 id = StockBooking::book(connection, batch, chosenSite, user, now);
    tx.commit();
    return {Outcome::Booked, id};
}

// Clauses and parameters are appended in the same order, so the positional placeholders match.
// Example: choice 1, vehicle "V1", site "S" adds the USEFORALL/VEHICLEID clause and then the SITE
// clause, with params V1, S. Any choice other than 1 or 2 adds no vehicle filter, and an empty
// site adds no site filter.
Statement availableItems(int choice, const QString& vehicle, const QString& chosenSite)
{
    Statement st;
    st.sql = QStringLiteral("SELECT * FROM PART WHERE ACTIVE = 1 AND COALESCE(PARTKITITEM, 0) = 0");
    if (choice == 1) {
        st.sql += QStringLiteral(" AND (USEFORALL = 1 OR VEHICLEID = ?)");
        st.params << vehicle;
    } else if (choice == 2) {
        st.sql += QStringLiteral(" AND VEHICLEID = ?");
        st.params << vehicle;
    }
    if (!chosenSite.isEmpty()) {
        st.sql += QStringLiteral(" AND (SITE IS NULL OR SITE = '' OR SITE = ?)");
        st.params << chosenSite;
    }
    return st;
}

// SUM over no rows is NULL, so an order without lines gives a null QVariant rather than 0. Lines
// with a null TOTALPRICE are left out of the sum.
QVariant linesTotal(const Connection& connection, const QString& poid)
{
    return connection.scalar(QStringLiteral("SELECT SUM(TOTALPRICE) FROM POITEMS WHERE POID = ?"), {poid});
}

QString frameOrder(const Connection& connection, const QString& supplier)
{
    // The supplier is matched by the partner's NAME text, not by an ID.
    return connection.scalar(QStringLiteral("SELECT OVERALLPO FROM PARTNER WHERE NAME = ?"), {supplier}).toString();
}

void renameOrder(Connection& connection, const QString& oldPoid, const QString& newPoid)
{
    // An empty old code, or one equal to the new code, returns without touching POITEMS.
    if (oldPoid.isEmpty() || oldPoid == newPoid)
        return;
    connection.exec(QStringLiteral("UPDATE POITEMS SET POID = ? WHERE POID = ?"), {newPoid, oldPoid});
}

QString refusalText(Outcome outcome)
{
    // Booked breaks out to the empty string, which is also what any value outside the three cases
    // returns.
    switch (outcome) {
    case Outcome::NothingOpen:
        return QStringLiteral("msg_79");
    case Outcome::NotEnough:
        return QStringLiteral("msg_80");
    case Outcome::Booked:
        break;
    }
    return QString();
}

} // namespace PurchaseOrderLines
