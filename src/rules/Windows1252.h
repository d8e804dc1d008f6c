#pragma once
// Windows1252: the byte encoding of the import's delimited text files and of the online data.
// Bytes 0x00-0x7F and 0xA0-0xFF are the Latin-1 code points; 0x80-0x9F carry our own table
// (the euro sign, typographic quotes, dashes and the like), with the five bytes the encoding
// leaves unassigned kept as the C1 control of the same value, so no byte is lost.
#include <QByteArrayView>
#include <QString>

namespace Windows1252 {

QString decode(QByteArrayView bytes);

// A text file's contents: a UTF-8 byte-order mark is dropped; valid UTF-8 is read as UTF-8,
// anything else as Windows-1252.
QString decodeText(QByteArrayView bytes);

} // namespace Windows1252
