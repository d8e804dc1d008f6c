/*
 * Looks up a customer's surcharge amount and percent flag for each cost part in PARTNER by NAME.
 * It returns them in IncomeCalc's part order, all zeroed for an empty or unknown customer.
 */
#include "modules/income/store/CustomerSurcharges.h"

#include "data/Connection.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace CustomerSurcharges {

IncomeCalc::Surcharges read(const Connection& connection, const QString& customer)
{
    // Value-initialised, so every part starts zeroed for the early returns.
    IncomeCalc::Surcharges surcharges{};
    if (customer.isEmpty())
        return surcharges;
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT PARTCOST, MATERIALCOST, LABORCOST, OTHERCOST, DISCOUNTCOST, FREIGHTCOST, "
                       "PERCENT1, PERCENT2, PERCENT3, PERCENT4, PERCENT5, PERCENT6 FROM PARTNER WHERE NAME = ?"),
        {customer});
    if (!q.next())
        return surcharges;
    // Column i is part i's amount and column partCount + i its flag; with six parts, part 2 reads
    // LABORCOST at 2 and PERCENT3 at 8.
    for (int i = 0; i < IncomeCalc::partCount; ++i) {
        surcharges[i].amount = StoredFormat::toNumber(q.value(i)).value_or(0);
        surcharges[i].percent = StoredFormat::toBool(q.value(IncomeCalc::partCount + i));
    }
    return surcharges;
}

} // namespace CustomerSurcharges
