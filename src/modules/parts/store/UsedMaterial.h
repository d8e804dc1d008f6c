#pragma once
// The parts, materials or fluids a vehicle has used (PARTUSED) whose catalogue item is active
// and of that kind, as a bound statement with named columns: PARTNUMBER, SUPPLIERID,
// MANUFACTURER, DEALER, NAME, QUANTITY, UNITPRICE, TOTALPRICE, USEUP, SID, PID, PARTKIT.
#include <QString>
#include <QVariant>

namespace UsedMaterial {

enum class Kind { Fluids, Materials, Parts };

struct Statement {
    QString sql;
    QVariantList params;
};
Statement statement(Kind kind, const QString& vehicle);

} // namespace UsedMaterial
