#pragma once
// The checks and stamps that every record page (and every button that writes outside a
// page's Save) shares. Refusals show their message and return false; nothing is written.
#include "data/Dataset.h"
#include "pages/record/Rights.h"

#include <QDateTime>
#include <QString>

class Connection;

namespace RecordChecks {

// OperationRights for the logged-in user; a refusal shows msg_12 with msg_25 (create),
// msg_26 (save) or msg_27 (delete).
bool operationAllowed(Rights::Operation op);

// ClosedRecordLock: whether the stored CLOSED of the row is true. The stored value counts, not
// the one being edited, so a record may be closed and saved in one go but not changed after.
// A row not stored yet (id < 1) is never locked.
bool closedLocked(Connection& connection, const QString& table, qint64 id);

// The question msg_15 / msg_19 (Yes/No); true for Yes.
bool confirmDelete();

// AuditStamp on a row: CREATEDBY and CREATEDON only when empty, MODIFIEDBY and MODIFIEDON
// always. Columns the table lacks are skipped; an empty user is written as NULL.
void AuditStamp(Dataset& dataset, int row, const QString& user, const QDateTime& now);

// A filter that matches no row: a detail grid whose master row is missing shows nothing.
Dataset::Filter ImpossibleKeyFilter();

} // namespace RecordChecks
