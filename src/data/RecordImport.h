#pragma once
// RecordImport: writes the rows of an imported file into the current vehicle's records, as
// one operation in one transaction: first the list values and partners the rows refer to
// and that do not exist yet, then the rows themselves, then (for fill-ups) the vehicle's
// consumption figures. Each step adds its line to the import log as it happens, so that the
// log of a failed import still shows how far it came and which row failed; a failure rolls
// everything back (no list value, partner or record stays) and is thrown on.
//
// A list value is used as it stands when it exists in any list (list values are unique
// across the lists); a partner name that exists without the role gets the role flag.
#include "data/Connection.h"
#include "data/ImportedRow.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace RecordImport {

// Whether writing the rows would give an existing partner a role it lacks (a change of that
// partner, which needs the save right beside the create right).
bool changesPartners(const Connection& connection, const std::vector<ImportedRow>& rows);

// The rows written. Throws AppError after logging the failing row.
int write(Connection& connection, const QString& vehicle, const std::vector<ImportedRow>& rows, QStringList& log);

} // namespace RecordImport
