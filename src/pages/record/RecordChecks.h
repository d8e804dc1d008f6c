#pragma once
// The checks, stamps and writes that every record page (and every button that writes outside
// a page's Save) shares. Refusals show their message and return false; nothing is written.
#include "data/Dataset.h"
#include "shell/Rights.h"

#include <QDateTime>
#include <QString>

#include <functional>

class Connection;

namespace RecordChecks {

// OperationRights for the logged-in user; a refusal shows msg_12 with msg_25 (create),
// msg_26 (save) or msg_27 (delete).
bool operationAllowed(Rights::Operation op);

// ClosedRecordLock: whether the stored CLOSED of the row is true. The stored value counts, not
// the one being edited, so a record may be closed and saved in one go but not changed after.
// A row not stored yet (id < 1) is never locked.
bool closedLocked(Connection& connection, const QString& table, qint64 id);

// The question (Yes/No) under the caption msg_15 or a page's own, the question naming what
// goes (DeleteQuestion); true for Yes.
bool confirmDelete(const QString& question, const QString& captionId = QStringLiteral("msg_15"));

// Deleting a used part gives nothing back to its batch: the user is warned (msg_84) before the
// delete question; always true. A page declares it as its beforeDeleteQuestion.
bool warnStockNotReturned();

// AuditStamp on a row: CREATEDBY and CREATEDON only when empty, MODIFIEDBY and MODIFIEDON
// always. Columns the table lacks are skipped; an empty user is written as NULL.
void AuditStamp(Dataset& dataset, int row, const QString& user, const QDateTime& now);

// One write of a dataset's buffer: the change is made (a row appended, deleted, other rows
// written) and the buffer applied in one transaction. On any failure nothing is written, the
// buffer's changes are dropped (so a refused delete shows its row again) and the failure is
// thrown on for the caller's guard.
void writeOrDrop(Connection& connection, Dataset& dataset, const std::function<void()>& change);

// A delete of the row with this ID of `table`, made by `change` and written like writeOrDrop.
// When the database refuses it because other records still refer to the row, nothing is
// deleted, the row is the current one again, the user is told which kinds of records use it
// (Refusal::stillUsed) and false is returned. Any other failure is thrown on with the row
// current again.
bool deleteOrRefuse(Connection& connection, Dataset& dataset, const QString& table, qint64 id,
                    const std::function<void()>& change);

} // namespace RecordChecks
