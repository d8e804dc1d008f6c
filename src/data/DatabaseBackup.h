#pragma once
// The online backup of the open database: SQLite's backup interface copies the database of a
// connection of its own into a file the user chose while the program goes on working, ten
// pages a step, waiting 100 ms whenever the source or the copy is busy. Writes made meanwhile
// (by this program or another installation) are taken along: the copy starts again when the
// source changes under it.
//
// The copy goes into a temporary file beside the target ("<target>.part") and takes the
// target's place only once SQLite's integrity check of it says "ok". A copy that fails or is
// cancelled removes its temporary file and leaves a file already at the target as it was.
#include "data/Job.h"

#include <QString>

#include <functional>

class Connection;

namespace DatabaseBackup {

inline constexpr int pagesPerStep = 10;
inline constexpr int busyWaitMs = 100;
// The name its failure is logged under.
inline constexpr const char* procedureName = "TBackupThread.Execute";

// Whether two paths name the same file: their canonical paths, or for a file that does not
// exist yet its folder's canonical path with its name.
bool sameFile(const QString& a, const QString& b);

// The temporary file of a copy to `target`.
QString temporaryPath(const QString& target);

// Copies the database of `source` into `target`. `afterStep` hears the pages still to copy and
// the source's page count after every step; what it throws (a cancel) ends the copy as a
// failure does. Throws AppError when the copy cannot be made or is not sound.
void copy(Connection& source, const QString& target,
          const std::function<void(int remaining, int pageCount)>& afterStep);

// The copy as a job of the JobRunner: its source is the job's own connection, its progress is
// reported as pages done of the page count, and Cancel stops it between two steps.
Job job(const QString& target);

} // namespace DatabaseBackup
