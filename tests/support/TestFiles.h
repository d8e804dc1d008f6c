#pragma once
// Files a test reads, writes or prepares outside the program: the bytes of a file, a file
// written with given bytes, SQL run on a database file through a plain SQLite handle.
#include <QByteArray>
#include <QString>

namespace TestFiles {

// The file's bytes; empty when it is missing or cannot be read.
QByteArray readAll(const QString& path);
// The file's text (UTF-8); empty when it is missing or cannot be read.
QString readText(const QString& path);
// The file holds exactly these bytes afterwards; a file that cannot be written fails the test.
void writeAll(const QString& path, const QByteArray& bytes);
// The file claims `size` bytes of zeros that take no disk (a sparse file: a hole of that size,
// made at once); what it held before goes. A file that cannot be made fails the test.
void writeSparse(const QString& path, qint64 size);
// Runs SQL on the file through a plain SQLite handle, as an earlier release or another tool
// would: foreign keys off, the journal the file has, the file made when missing. A failure
// fails the test with SQLite's message.
void runRaw(const QString& path, const QByteArray& sql);
// Damages the table in the database file as a failing disk would: its journal is moved into
// the file first, then the table's first page (the root of its B-tree) is overwritten with bytes
// that no page holds. Every connection that reads the table afterwards finds the file corrupt.
void damageTable(const QString& path, const QString& table);

} // namespace TestFiles
