#pragma once
// Writing a file the user named (an export, a saved attachment or picture, a command file, the
// backup's copy) or one of the program's own list files. A file the system refuses to write (a
// folder the user may not write to, a read-only disk, a full disk, a path through something
// that is no folder) is no fault of the program: it is a refusal (WriteRefusal) that names the
// file and the system's reason in plain words, and nothing of it reaches the error log.
#include "data/AppError.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace FileWrite {

// The refusal that tells why `path` could not be written.
WriteRefusal refusal(const QString& path, const QString& reason);

// Throws refusal() when `path` names the database file a connection of the program holds open:
// a file put in its place would take it away from under every installation that works on it.
// Every writer of a file the user named asks this before it writes.
void refuseTheOpenDatabase(const QString& path);

// Writes `bytes` as the file `path` (opened with `mode` besides WriteOnly), put in its place
// only once complete: a failure leaves neither a part of the file nor a changed file of that
// name. Throws refusal() when the system refuses it, or `path` is the open database.
void whole(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = {});

// As whole(), the file as private as the file `like` (the database beside it): it is made
// readable and writable by its owner alone and given the permissions of `like` before a byte
// is written, so that at no moment can a user open it who may not open `like`. Without `like`
// (gone, or none named) it stays its owner's alone.
void privateLike(const QString& path, const QByteArray& bytes, const QString& like, QIODevice::OpenMode mode = {});

#ifdef Q_OS_UNIX
// Gives the open file `fd` the permissions of the file `like` (set as they are: the umask that
// narrows those asked for at a file's creation does not narrow these). Returns 0, or the
// system's error.
int givePermissionsOf(int fd, const QString& like);
#endif

} // namespace FileWrite
