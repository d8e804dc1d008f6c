#pragma once
// DelimitedReader: the records of a delimited text file (the files the DB Import page reads).
// The delimiter is a parameter; fields follow the usual quoting: a field that starts with a
// double quote runs to the next lone double quote, may hold the delimiter and line breaks,
// and writes a double quote doubled. Empty lines are skipped. Each record carries the file
// line it starts on (from 1), so a log can point at it even after a quoted line break.
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

struct DelimitedRecord {
    int line = 0; // the file line the record starts on, from 1
    QStringList fields;
};

namespace DelimitedReader {

std::vector<DelimitedRecord> read(QStringView text, QChar delimiter);

// The bytes of a file: a UTF-8 byte-order mark dropped, UTF-8 or else Windows-1252.
std::vector<DelimitedRecord> readBytes(QByteArrayView bytes, QChar delimiter);

} // namespace DelimitedReader
