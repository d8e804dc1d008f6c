#pragma once
// RecordImport: writes the rows of an imported file into the current vehicle's records, as
// one operation in one transaction: first the list values and partners the rows refer to
// and that do not exist yet, then the rows themselves. Fill-ups get their consumption figures
// computed in memory, together with the vehicle's stored fill-ups, before they are written:
// each row is inserted once, with its figures, in odometer order, through one prepared
// statement. Each step adds its line to the import log as it happens, so that the log of a
// failed import still shows how far it came and which row failed; a failure (or a cancel that
// the progress callback throws) rolls everything back (no list value, partner or record
// stays) and is thrown on.
//
// A list value is used as it stands when it exists in any list (list values are unique
// across the lists); a partner name that exists without the role gets the role flag.
#include "data/Connection.h"
#include "data/ImportedRow.h"
#include "rules/FuelAverageRule.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace RecordImport {

// Whether writing the rows would give an existing partner a role it lacks (a change of that
// partner, which needs the save right beside the create right).
bool changesPartners(const Connection& connection, const std::vector<ImportedRow>& rows);

// How far the writing is: rows written of the rows to write. Called every few hundred rows
// and at the end; what it throws (a cancel) ends the import as a failure does.
using Progress = std::function<void(int written, int total)>;
inline constexpr int progressEvery = 500;

// The log's texts in the language in force, taken where the import starts (the writing may
// run on a job's thread).
struct Texts {
    QString ready;
    QString recordAdded;
    QString rowFailed;
    QString roleAdded;
    QHash<QString, QString> added; // by the catalogue id a reference names
    static Texts current();
};

// What the writing takes from the program's settings, taken where the import starts: the log's
// texts and the consumption run's settings (O_Offset, the DefaultDecimal mask, the decimal
// separator; the vehicle's method and fuel types are read with the rows).
struct Settings {
    Texts texts;
    FuelAverageSettings figures;
    Progress progress;
    static Settings current();
};

// The rows written. Throws AppError after logging the failing row.
int write(Connection& connection, const QString& vehicle, const std::vector<ImportedRow>& rows, QStringList& log,
          const Settings& settings);

} // namespace RecordImport
