#pragma once
// The writes of part kits that the part page makes outside Save: a catalogue item added to a
// kit as one component row, and the item marked as a kit component for good. They join the
// caller's transaction and take the user and the moment from the caller.
#include "data/OwnedRows.h"

#include <QDateTime>
#include <QString>

class Connection;

namespace PartKits {

// A component of a kit: a line (PARTKITITEM) of the kit's catalogue row by its PARTNUMBER.
OwnedRows::Line componentLine();

// Appends a PARTKITITEM row of the kit (its PARTNUMBER) for the catalogue item of that ID (its
// PARTNUMBER, NAME and MEASURE copied), with the quantity per kit, and sets the item's
// PARTKITITEM flag when it is not set yet. Returns the new row's ID. Throws AppError when the
// item does not exist (anymore), and a conflict when the kit is gone; nothing is written then.
qint64 addComponent(Connection& connection, const QString& kitPartNumber, qint64 itemId, double quantity,
                    const QString& user, const QDateTime& now);

} // namespace PartKits
