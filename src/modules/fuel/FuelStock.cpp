/*
 * Keeps the three stock routines in one function-local static that is installed and removed as a
 * whole. Every call passes through installed(), which needs all three set; without them batches
 * returns an empty list, enough returns false and withdraw does nothing.
 */
#include "modules/fuel/FuelStock.h"

namespace {

struct Routines {
    FuelStock::Batches batches;
    FuelStock::Enough enough;
    FuelStock::Withdraw withdraw;
};

Routines& routines()
{
    static Routines installed;
    return installed;
}

} // namespace

void FuelStock::install(Batches batches, Enough enough, Withdraw withdraw)
{
    // All three routines are replaced at once, so no mix of old and new ones is kept.
    routines() = {std::move(batches), std::move(enough), std::move(withdraw)};
}

void FuelStock::remove()
{
    routines() = {};
}

bool FuelStock::installed()
{
    const Routines& r = routines();
    return r.batches && r.enough && r.withdraw;
}

QStringList FuelStock::batches(const Connection& connection)
{
    return installed() ? routines().batches(connection) : QStringList();
}

bool FuelStock::enough(const Connection& connection, const QString& batchLabel, double quantity)
{
    return installed() && routines().enough(connection, batchLabel, quantity);
}

void FuelStock::withdraw(Connection& connection, const FuelWithdrawal& withdrawal)
{
    if (installed())
        routines().withdraw(connection, withdrawal);
}
