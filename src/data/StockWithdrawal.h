#pragma once
// StockWithdrawal: stock taken from a batch (PARTINVENTORY row) for a fill-up from own stock or
// for a service's part line, inside the caller's transaction with user and moment from the
// caller. A batch is found by its ID and lowered by one guarded statement that changes it only
// while it still holds the quantity (another installation may take from it at the same moment),
// so stock never goes below 0. Quantities are compared and subtracted as counted
// (StockQuantity): the last 0.1 of a batch fits, and a batch whose remainder is below the
// last decimal is empty, kept as 0 and offered by no picker. BatchLabel names a batch for
// display only.
#include "data/OwnedRows.h"
#include "rules/NumberMask.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class Connection;
class Dataset;

// A batch as a picker offers it: its ID beside its label.
struct BatchChoice {
    qint64 id = 0;
    QString label;
};

struct FuelWithdrawal {
    qint64 fillUpId = 0;
    qint64 batchId = 0;
    QString vehicle;
    QString batchLabel; // the ITEM of the movement row
    QString fuelType;
    double quantity = 0;
    double unitPrice = 0;
    double cost = 0;
    QString user;
    QDateTime now;
};

// What a part line takes from its batch and its service.
struct PartLineValues {
    QVariant unitPrice;    // UNITPRICE and SELLINGPRICE; NULL without a batch unit price
    QVariant totalPrice;   // quantity x unit price rounded to the mask; NULL likewise
    QVariant warrantyDay;  // a stored date, NULL, or invalid QVariant: not written
    QVariant warrantyOdo;  // a number, NULL, or invalid QVariant: not written
};

struct ServiceWithdrawal {
    qint64 serviceId = 0;
    qint64 batchId = 0;
    double quantity = 0;
    QString chosenSite; // the site chosen on the Main page, "" when none
    QString user;
    QDateTime now;
};

class StockWithdrawal {
public:
    // BatchLabel: the batch's ID, PARTNUMBER, INSTOCK and NAME, each as its text, joined by "-".
    static QString batchLabel(qint64 id, const QString& partNumber, const QVariant& inStock, const QString& name);

    // The fuel batches with stock above 0 that the site allows ("" none chosen), in ID order.
    static QList<BatchChoice> fuelBatches(const Connection& connection, const QString& site);
    // The labels of the choices, in their order, and the ID of the batch a label names (0: none).
    static QStringList labels(const QList<BatchChoice>& batches);
    static qint64 chosen(const QList<BatchChoice>& batches, const QString& label);
    // Whether the batch holds the quantity now.
    static bool holds(const Connection& connection, qint64 batchId, double quantity);
    // Why a fill-up taken from own stock may not be saved yet, checked before its save: the
    // catalogue id of the refusal ("msg_39" no batch chosen, the typed quantity's refusal, "msg_171"
    // the batch does not hold the quantity), or "" when it may.
    static QString fuelRefusal(const Connection& connection, const QString& batchLabel, qint64 batchId,
                               const QString& typedQuantity, QChar decimalSeparator);
    // The withdrawal a saved fill-up row (of FUEL) still owes its batch: one taken from own stock
    // (FROMSTOCK) whose batch was not lowered yet (STOCKOK); nothing otherwise. The batch is the
    // one chosen in the picker; the rest comes from the row.
    static std::optional<FuelWithdrawal> owedByFillUp(const Dataset& fuel, int row, qint64 batchId,
                                                      const QString& user, const QDateTime& now);
    // The used part of a fill-up taken from own stock: a line (PARTUSED) of the fill-up row
    // (SID), with its vehicle copied and FUEL 1.
    static OwnedRows::Line fillUpLine();
    // The batch lowered and the movement row (origin 8) while movements are kept. Returns the
    // used-part line's own values (PIID the batch, PARTNUMBER, NAME the fuel type, QUANTITY,
    // UNITPRICE, TOTALPRICE the cost). Throws (the caller's whole save rolls back) when the
    // batch no longer holds the quantity: a refusal (ERefused, msg_171), as another
    // installation may have taken the units since the page's check; a quantity not above 0
    // throws EInvalidArgument.
    static QVariantMap withdrawFuel(Connection& connection, const FuelWithdrawal& withdrawal);
    // The saved fill-up's withdrawal and its used-part line (fillUpLine, appended under the
    // line's rules: the fill-up read again first, then the batch lowered), inside the caller's
    // transaction. Returns the line's ID.
    static qint64 fillUpFromStock(Connection& connection, const FuelWithdrawal& withdrawal);

    // The statement and its values of the batches a service of the vehicle (its IDNAME) may take:
    // parts or kits with stock above 0, never fuel, for every vehicle ("*") or this one, of the
    // chosen site or of none.
    struct Statement {
        QString sql;
        QVariantList values;
    };
    static Statement serviceBatches(bool kits, const QString& vehicle, const QString& site);

    // The line's prices and warranty from the batch's UNITPRICE, WARRANTYDAY, WARRANTYODO and
    // the service's date and odometer.
    static PartLineValues lineValues(const QVariant& unitPrice, const QVariant& warrantyDays,
                                     const QVariant& warrantyDistance, double quantity, const QDate& serviceDate,
                                     const QVariant& serviceOdometer, const NumberMask& mask);
    // What a part line of the service takes from the batch, inside the transaction in which the
    // service's part-lines page appends the line (which has read the service row again and
    // refused a closed one before this runs): the batch lowered and the movement rows (35, and
    // 35 per kit component) while movements are kept. Returns the line's own values (PIID,
    // PARTNUMBER, NAME, SUPPLIERID, QUANTITY, the prices and warranty, FUEL, TAXPERCENT,
    // PARTKIT). Refused (WriteRefusal, msg_83) when the batch no longer holds the quantity.
    static QVariantMap takeForService(Connection& connection, const ServiceWithdrawal& withdrawal);

private:
    static bool lower(Connection& connection, qint64 batchId, double quantity);
};
