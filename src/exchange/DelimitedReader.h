#pragma once
// DelimitedReader: the records of a delimited text file (the files the DB Import page reads).
// The delimiter is a parameter; fields follow the usual quoting: a field that starts with a
// double quote runs to the next lone double quote, may hold the delimiter and line breaks,
// and writes a double quote doubled. Empty lines are skipped. Each record carries the file
// lines it starts and ends on (from 1), so a log can point at it even after a quoted line
// break, and name every line that a quote left open took into it.
#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

struct DelimitedRecord {
    int line = 0;     // the file line the record starts on, from 1
    int lastLine = 0; // the file line it ends on
    QStringList fields;
};

// The records of a file held compactly: the text of every field one after another in one
// string, and where each field ends. A file of a few hundred thousand records of many short
// or empty fields takes a few times its size in memory (two bytes a character, four a
// field), not an object for every field.
class DelimitedTable {
public:
    qsizetype recordCount() const { return qsizetype(m_records.size()); }
    // The file line the record starts on, from 1.
    int line(qsizetype record) const { return m_records[std::size_t(record)].line; }
    // The file line the record ends on: beyond line() when a quoted field holds line breaks.
    int lastLine(qsizetype record) const { return m_records[std::size_t(record)].lastLine; }
    qsizetype fieldCount(qsizetype record) const;
    QStringView field(qsizetype record, qsizetype field) const;
    QStringList fields(qsizetype record) const;
    // The most fields of any record.
    qsizetype widest() const { return m_widest; }

private:
    friend class DelimitedTableBuilder;

    struct Record {
        qsizetype textStart = 0;  // where its first field starts in m_text
        qsizetype firstField = 0; // its first entry in m_fieldEnds
        int line = 0;
        int lastLine = 0;
    };
    QString m_text;
    std::vector<quint32> m_fieldEnds; // each field's end, from its record's textStart
    std::vector<Record> m_records;
    qsizetype m_widest = 0;
};

namespace DelimitedReader {

// How far the reading is: characters read of the text's characters. Called every so many
// characters; what it throws (a cancel) ends the reading.
using Progress = std::function<void(qsizetype read, qsizetype total)>;

DelimitedTable readTable(QStringView text, QChar delimiter, const Progress& progress = {});
std::vector<DelimitedRecord> read(QStringView text, QChar delimiter);

// The bytes of a file: a UTF-8 byte-order mark dropped, UTF-8 or else Windows-1252. The
// bytes are let go once they are decoded.
DelimitedTable readTableBytes(QByteArray bytes, QChar delimiter, const Progress& progress = {});
std::vector<DelimitedRecord> readBytes(QByteArrayView bytes, QChar delimiter);

} // namespace DelimitedReader
