/*
 * Collects the service type codes whose boxes are ticked. Vs10 overrides them with an empty list,
 * which means every type.
 */
#include "rules/CostBoxes.h"

QList<int> CostBoxes::serviceTypes() const
{
    QList<int> types;
    if (Vs10)
        return types;
    if (Vs6)
        types << typeMaintenance;
    if (Vs7)
        types << typeRepair;
    if (Vs8)
        types << typeRecall;
    if (Vs9)
        types << typeOther;
    return types;
}
