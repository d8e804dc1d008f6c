#pragma once
// The Part page's two figures of a part number: how many are in stock over every store and
// site (PARTINVENTORY.INSTOCK) and how many are on open purchase orders (POITEMS.OPENORDER).
// A part with no such rows has 0 of each.
#include <QString>

class Connection;

namespace PartStock {

struct Figures {
    double inStock = 0;
    double onOrder = 0;
};

Figures of(const Connection& connection, const QString& partNumber);

} // namespace PartStock
