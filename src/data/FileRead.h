#pragma once
// Reading a file the user chose (a command file, a file to attach, a picture, an import file, a
// report template). A file the system will not read (gone since it was chosen, a folder, no
// permission, a disk that fails) is no fault of the program: it is a refusal (WriteRefusal)
// that names the file and the system's reason in plain words, and nothing of it reaches the
// error log.
//
// Only a regular file is read unless the reading says it takes a named pipe as well: a pipe
// sends for as long as its writer likes (or never) and a device such as /dev/zero never ends,
// so a reading without a Cancel would hold the window for good or fill the memory. What is no
// regular file is refused before it is opened, and again by what was opened (the name may
// have been given to something else meanwhile); it is opened without waiting, so that a pipe
// with no writer never holds the opening. The database file the program has open is refused
// too, under any of its names, before anything opens it (OpenDatabaseFile).
//
// A file is read as it comes, in pieces: the memory taken follows what was read, not the size
// the file claims (a sparse file may claim terabytes). A reading that runs out of memory is
// refused in plain words as well, naming the file; a reading with a limit refuses a larger
// file once its size is known, before the rest of it is read.
#include "data/AppError.h"

#include <QByteArray>
#include <QString>

#include <functional>

class JobContext;

namespace FileRead {

// The refusal that tells why `path` could not be read.
WriteRefusal refusal(const QString& path, const QString& reason);
// The refusal of a file that the memory cannot hold.
WriteRefusal noMemory(const QString& path);

// Called after each piece of the file and, while a source that sends slowly (a pipe) has
// nothing new, every tenth of a second: the bytes read so far and the file's size (0 when it is
// not known). What it throws (a cancel) ends the reading at once, the file closed.
using Between = std::function<void(qint64 read, qint64 size)>;

// What a reading takes besides a regular file. A pipe is read as its writer sends, the waiting
// done in turns where `between` is asked, so only a reading that can be cancelled takes one.
// A folder, a device or a socket is never read.
enum class Takes { RegularFile, RegularFileOrPipe };

// The bytes of the file `path`, read in pieces. Throws refusal() when the system refuses it
// or it is nothing that `takes` allows.
QByteArray whole(const QString& path, const Between& between = {}, Takes takes = Takes::RegularFile);

// A Between for a reading that a job makes: each piece reported as the job's progress with
// `text`, and the reading stopped (JobCancelled) once the user has cancelled the job. Reports
// the start of the reading at once.
Between reporting(JobContext& context, const QString& text);

// A Between for whole() that refuses the file once it is known to hold more than `largest`
// bytes (by its size after the first piece, or by what was read of a pipe or a file that grew),
// with `tooLarge` as the reason; `then` follows it.
Between atMost(const QString& path, qint64 largest, const QString& tooLarge, Between then = {});

// The text of the UTF-8 file `path` of at most `largest` bytes (a command file that the user
// edits), read as whole() with atMost(). A file that is no such text (a zero byte, bytes that are
// no UTF-8) is refused as no text. The carriage returns of another system's line ends stay.
QString text(const QString& path, qint64 largest, const QString& tooLarge);

} // namespace FileRead
