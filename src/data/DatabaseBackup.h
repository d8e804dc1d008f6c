#pragma once
// The online backup of the open database: SQLite's backup interface copies the database of a
// connection of its own into a file the user chose while the program goes on working. The
// copy is one consistent snapshot: the source connection holds one read transaction from the
// first page to the last, so writes made meanwhile (by this program or another installation)
// neither stop nor restart it; they are in the next backup. It goes in steps of a few
// megabytes, each reported, so that Cancel is heard at once.
//
// The copy goes into a temporary file beside the target ("<target>.part"), made with the
// database file's own permissions (a copy is as private as the database), and takes the
// target's place only once SQLite's quick check of it says "ok". A copy that fails or is
// cancelled removes its temporary file and leaves a file already at the target as it was; a
// temporary file left by a copy that was killed is removed by the next one, and one that
// another copy still writes is waited for (reported as steps, so Cancel is heard).
#include "data/Job.h"

#include <QString>

#include <functional>

class Connection;

namespace DatabaseBackup {

inline constexpr int pagesPerStep = 1024;
inline constexpr int busyWaitMs = 100;
// The name its failure is logged under.
inline constexpr const char* procedureName = "TBackupThread.Execute";

// Whether two paths name the same file: their canonical paths, or for a file that does not
// exist yet its folder's canonical path with its name.
bool sameFile(const QString& a, const QString& b);

// The temporary file of a copy to `target`.
QString temporaryPath(const QString& target);

// Copies the database of `source` into `target`. `afterStep` hears the pages still to copy and
// the source's page count after every step, and once more after the check of the copy; what
// it throws (a cancel) ends the copy as a failure does. Throws FileWrite::refusal when the
// system refuses the file at the target (a folder the user may not write to, a read-only disk),
// AppError when the copy cannot be made otherwise or is not sound.
void copy(Connection& source, const QString& target,
          const std::function<void(int remaining, int pageCount)>& afterStep);

// The copy as a job of the JobRunner: its source is the job's own connection, its progress is
// reported as pages done of the page count, and Cancel stops it between two steps or after the
// check.
Job job(const QString& target);

} // namespace DatabaseBackup
