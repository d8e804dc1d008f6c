/*
 * Builds one query over a vehicle's used items, choosing by the kind which catalogue flag column
 * must be 1.
 */
#include "modules/parts/store/UsedMaterial.h"

namespace UsedMaterial {

Statement statement(Kind kind, const QString& vehicle)
{
    // Kind::Parts, and any value other than Fluids or Materials, falls through to PART.PART. The
    // flag is always one of these three fixed column names, so it is placed into the text with
    // arg, while the vehicle stays a bound parameter.
    const QString flag = kind == Kind::Fluids ? QStringLiteral("PART.FLUID")
                         : kind == Kind::Materials ? QStringLiteral("PART.MATERIAL")
                                                   : QStringLiteral("PART.PART");
    return {QStringLiteral("SELECT PARTUSED.PARTNUMBER AS PARTNUMBER, PARTUSED.SUPPLIERID AS SUPPLIERID, "
                           "PART.MANUFACTURER AS MANUFACTURER, PART.DEALER AS DEALER, PARTUSED.NAME AS NAME, "
                           "PARTUSED.QUANTITY AS QUANTITY, PARTUSED.UNITPRICE AS UNITPRICE, "
                           "PARTUSED.TOTALPRICE AS TOTALPRICE, PART.USEUP AS USEUP, PARTUSED.SID AS SID, "
                           "PARTUSED.PID AS PID, PARTUSED.PARTKIT AS PARTKIT "
                           "FROM PARTUSED INNER JOIN PART ON PARTUSED.PARTNUMBER = PART.PARTNUMBER "
                           "WHERE PART.ACTIVE = 1 AND %1 = 1 AND PARTUSED.VEHICLEID = ?")
                .arg(flag),
            {vehicle}};
}

} // namespace UsedMaterial
