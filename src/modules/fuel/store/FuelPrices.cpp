/*
 * Builds the Fuel Price page's grouped SELECT with positional parameters, the optional vehicle
 * first and then the date, matching the order of the ? marks.
 */
#include "modules/fuel/store/FuelPrices.h"

#include "data/StoredFormat.h"

namespace FuelPrices {

BoundStatement latestAfter(const QDate& date, const std::optional<QString>& vehicle)
{
    BoundStatement s;
    s.sql = QStringLiteral("SELECT DEALER, BRAND, VEHICLEID, MAX(\"DATE\") AS FACTOR, \"DATE\", FUELTYPE, PRODUCT, "
                           "UNITPRICE FROM FUEL WHERE ");
    if (vehicle) {
        s.sql += QStringLiteral("VEHICLEID = ? AND ");
        s.params << *vehicle;
    }
    // Only the yyyy-mm-dd part of each stored date is compared, so the time of a fill-up doesn't
    // count.
    s.sql += QStringLiteral("STRFTIME('%Y-%m-%d', \"DATE\") > ? GROUP BY DEALER, FUELTYPE");
    s.params << StoredFormat::dateText(date);
    return s;
}

} // namespace FuelPrices
