#pragma once
// What a fill-up taken from own stock asks of the stock batches, without knowing them: the
// stock module installs its routines here. Until they are installed the fuel page keeps its
// "filled-up from own stock" switch off, so no fill-up claims stock that was never lowered.
//
// - batches lists the labels of the fuel batches that hold stock, for the batch picker;
// - enough checks, before anything is written, that the batch of the label holds the quantity;
// - withdraw runs inside the save's transaction once the fill-up is stored (it has its ID):
//   it lowers the batch and writes the used-part and movement rows. Whatever it throws rolls
//   the whole save back. The page then marks the fill-up STOCKOK itself.
#include <QString>
#include <QStringList>

#include <functional>

class Connection;

struct FuelWithdrawal {
    qint64 fillUpId = 0;
    QString batchLabel;
    QString fuelType;
    double quantity = 0;
    double unitPrice = 0;
    double cost = 0;
};

class FuelStock {
public:
    using Batches = std::function<QStringList(const Connection& connection)>;
    using Enough = std::function<bool(const Connection& connection, const QString& batchLabel, double quantity)>;
    using Withdraw = std::function<void(Connection& connection, const FuelWithdrawal& withdrawal)>;

    static void install(Batches batches, Enough enough, Withdraw withdraw);
    static void remove();
    static bool installed();

    static QStringList batches(const Connection& connection);
    static bool enough(const Connection& connection, const QString& batchLabel, double quantity);
    static void withdraw(Connection& connection, const FuelWithdrawal& withdrawal);
};
