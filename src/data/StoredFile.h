#pragma once
// A file kept inside a row: its bytes in a blob column and the full name it was attached from
// in a text column (a document's FILE and PATH, a picture's PICTURE and PATH). Both are written
// by one bound statement that touches no other column, so attaching or removing a file leaves
// the row's audit stamps as they were. The statement joins the caller's transaction when one
// is open; the commit notice tells the row's table and ID as for any write.
//
//   Transaction tx(connection);
//   StoredFile::write(connection, {"DOCUMENT", "FILE", "PATH"}, id, bytes, fileName, oldPath);
//   tx.commit();
#include <QByteArray>
#include <QString>
#include <QVariant>

class Connection;

struct StoredFileColumns {
    QString table; // "DOCUMENT"
    QString bytes; // the blob column, "FILE"
    QString path;  // the text column of the full file name, "PATH"
};

namespace StoredFile {

// Puts the bytes and the path into the row with this ID. No bytes (an empty file, also a null
// QByteArray) are kept as an empty blob: only clear() removes a file. The row is found by its
// ID and the path it was read with (oldPath; null or empty for none): when another user changed
// the row's file or deleted the row meanwhile, nothing is written and EEditConflict is thrown.
// Bytes beyond what the database takes in one value throw EInOutError before anything is
// written.
void write(Connection& connection, const StoredFileColumns& columns, qint64 id, const QByteArray& bytes,
           const QString& path, const QVariant& oldPath);

// Removes the file: both columns NULL, the row found as write() finds it.
void clear(Connection& connection, const StoredFileColumns& columns, qint64 id, const QVariant& oldPath);

// The largest value the connection stores, in bytes.
qint64 largestValue(const Connection& connection);

} // namespace StoredFile
