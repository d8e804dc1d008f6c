#pragma once
// The surcharges a customer (a partner by its NAME) asks on each of the six cost parts of an
// income: the amounts PARTCOST .. FREIGHTCOST with the flags PERCENT1 .. PERCENT6. An empty
// amount counts as 0; an empty customer or one that is not stored has none.
#include "rules/IncomeCalc.h"

#include <QString>

class Connection;

namespace CustomerSurcharges {

IncomeCalc::Surcharges read(const Connection& connection, const QString& customer);

} // namespace CustomerSurcharges
