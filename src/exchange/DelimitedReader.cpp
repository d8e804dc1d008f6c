#include "exchange/DelimitedReader.h"

#include "rules/Windows1252.h"

namespace DelimitedReader {

std::vector<DelimitedRecord> read(QStringView text, QChar delimiter)
{
    std::vector<DelimitedRecord> records;
    DelimitedRecord record;
    QString field;
    bool quoted = false;        // inside a quoted field
    bool recordStarted = false; // the current line has given anything (even an empty field)
    int line = 1;
    const qsizetype size = text.size();

    const auto endField = [&] {
        record.fields.append(field);
        field.clear();
    };
    const auto endRecord = [&] {
        qsizetype width = 0;
        if (recordStarted) {
            endField();
            width = record.fields.size();
            records.push_back(std::move(record));
        }
        record = DelimitedRecord{};
        // The next record most likely has as many fields.
        record.fields.reserve(width);
        field.clear();
        recordStarted = false;
    };

    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (!recordStarted) {
            if (c == u'\n' || c == u'\r') { // an empty line
                if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                    ++i;
                ++line;
                continue;
            }
            recordStarted = true;
            record.line = line;
        }
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < size && text[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == u'\n' || c == u'\r') {
                if (c == u'\n' || !(i + 1 < size && text[i + 1] == u'\n'))
                    ++line;
                field.append(c);
            } else {
                // The quoted characters up to the next quote or line break, taken at once.
                qsizetype end = i + 1;
                while (end < size && text[end] != u'"' && text[end] != u'\n' && text[end] != u'\r')
                    ++end;
                field.append(text.sliced(i, end - i));
                i = end - 1;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == delimiter) {
            endField();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            endRecord();
            ++line;
        } else {
            // The plain characters up to the next delimiter or line break, taken at once (a
            // quote inside a field stands as it is).
            qsizetype end = i + 1;
            while (end < size && text[end] != delimiter && text[end] != u'\n' && text[end] != u'\r')
                ++end;
            field.append(text.sliced(i, end - i));
            i = end - 1;
        }
    }
    endRecord();
    return records;
}

std::vector<DelimitedRecord> readBytes(QByteArrayView bytes, QChar delimiter)
{
    const QString text = Windows1252::decodeText(bytes);
    return read(text, delimiter);
}

} // namespace DelimitedReader
