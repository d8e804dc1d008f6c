/*
 * Stamps one row of a dataset in place by finding the four audit columns by name and writing the
 * user and time into them.
 */
#include "data/AuditStamp.h"

#include "data/Dataset.h"
#include "data/StoredFormat.h"

namespace AuditStamp {

void put(Dataset& dataset, int row, const QString& user, const QDateTime& now)
{
    // An empty user becomes a null QVariant rather than an empty text.
    const QVariant who = user.isEmpty() ? QVariant() : QVariant(user);
    // CREATEDON and MODIFIEDON get this same stamp, so on a row's first write both are equal.
    const QVariant when = StoredFormat::dateTimeValue(now);
    // A null value and an empty text both count as empty, because both convert to an empty string.
    const auto empty = [&](int column) { return dataset.value(row, column).toString().isEmpty(); };
    // A negative index means the table lacks the column, and every write below checks for that.
    const int createdBy = dataset.columnIndex(QStringLiteral("CREATEDBY"));
    const int createdOn = dataset.columnIndex(QStringLiteral("CREATEDON"));
    const int modifiedBy = dataset.columnIndex(QStringLiteral("MODIFIEDBY"));
    const int modifiedOn = dataset.columnIndex(QStringLiteral("MODIFIEDON"));
    if (createdBy >= 0 && empty(createdBy))
        dataset.setValue(row, createdBy, who);
    if (createdOn >= 0 && empty(createdOn))
        dataset.setValue(row, createdOn, when);
    if (modifiedBy >= 0)
        dataset.setValue(row, modifiedBy, who);
    if (modifiedOn >= 0)
        dataset.setValue(row, modifiedOn, when);
}

} // namespace AuditStamp
