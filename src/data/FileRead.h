#pragma once
// Reading a file the user chose (a command file, a file to attach, a picture, an import file, a
// report template). A file the system will not read (gone since it was chosen, a folder, no
// permission, a disk that fails) is no fault of the program: it is a refusal (WriteRefusal)
// that names the file and the system's reason in plain words, and nothing of it reaches the
// error log.
#include "data/AppError.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace FileRead {

// The refusal that tells why `path` could not be read.
WriteRefusal refusal(const QString& path, const QString& reason);

// Called after each piece of the file and, while a source that sends slowly (a pipe) has
// nothing new, every tenth of a second: the bytes read so far and the file's size (0 when it is
// not known). What it throws (a cancel) ends the reading at once, the file closed.
using Between = std::function<void(qint64 read, qint64 size)>;

// The bytes of the file `path`, read in pieces. Throws refusal() when the system refuses it.
QByteArray whole(const QString& path, const Between& between = {});

} // namespace FileRead
