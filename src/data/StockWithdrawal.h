#pragma once
// StockWithdrawal for a fill-up taken from own stock: the fuel batches (PARTINVENTORY rows
// marked FUEL) a fill-up may take from, named by their BatchLabel, the check that the chosen
// batch holds the quantity, and the withdrawal itself inside the fill-up's Save transaction:
// the batch lowered by one guarded statement (another installation may take from it at the same
// moment), the fuel movement row when movements are kept, and the used-part row.
#include "data/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

struct FuelWithdrawal {
    qint64 fillUpId = 0;
    QString vehicle;
    QString batchLabel;
    QString fuelType;
    double quantity = 0;
    double unitPrice = 0;
    double cost = 0;
    bool movements = false; // SavePartMovements: a movement row goes with it
    QString user;
    QDateTime now;
};

class StockWithdrawal {
public:
    // BatchLabel: the batch's ID, PARTNUMBER, INSTOCK and NAME, each as its text, joined by "-".
    static QString batchLabel(qint64 id, const QString& partNumber, const QVariant& inStock, const QString& name);
    // The labels of the fuel batches with stock above 0, in stored order.
    static QStringList fuelBatches(const Connection& connection);
    // Whether every batch of the label holds the quantity (a label that names no batch any more
    // is refused by the withdrawal itself).
    static bool enoughFuel(const Connection& connection, const QString& batchLabel, double quantity);
    // Inside the caller's transaction: each batch of the label lowered by the quantity, the
    // movement row (origin 8) when asked for, and the used-part row of the fill-up. Throws, so
    // that the whole save rolls back, when no batch has the label any more or one of them no
    // longer holds the quantity.
    static void withdrawFuel(Connection& connection, const FuelWithdrawal& withdrawal);
};
