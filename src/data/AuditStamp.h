#pragma once
// Who wrote a row and when: CREATEDBY and CREATEDON only while empty, MODIFIEDBY and
// MODIFIEDON always. Columns the table lacks are skipped; an empty user is written as NULL.
#include <QDateTime>
#include <QString>

class Dataset;

namespace AuditStamp {

void put(Dataset& dataset, int row, const QString& user, const QDateTime& now);

} // namespace AuditStamp
