#include "exchange/DelimitedReader.h"

#include "data/AppError.h"
#include "rules/Windows1252.h"

#include <algorithm>
#include <limits>

qsizetype DelimitedTable::fieldCount(qsizetype record) const
{
    const std::size_t r = std::size_t(record);
    const qsizetype next = r + 1 < m_records.size() ? m_records[r + 1].firstField : qsizetype(m_fieldEnds.size());
    return next - m_records[r].firstField;
}

QStringView DelimitedTable::field(qsizetype record, qsizetype field) const
{
    const Record& r = m_records[std::size_t(record)];
    const std::size_t at = std::size_t(r.firstField + field);
    const qsizetype start = field == 0 ? 0 : qsizetype(m_fieldEnds[at - 1]);
    return QStringView(m_text).sliced(r.textStart + start, qsizetype(m_fieldEnds[at]) - start);
}

QStringList DelimitedTable::fields(qsizetype record) const
{
    QStringList out;
    const qsizetype count = fieldCount(record);
    out.reserve(count);
    for (qsizetype f = 0; f < count; ++f)
        out.append(field(record, f).toString());
    return out;
}

// Writes the records of a file into a DelimitedTable as the reader finds them: the characters
// of each field are appended to the one text, and each field's end is noted.
class DelimitedTableBuilder {
public:
    // Room for the whole text and for as many fields as it has delimiters and line breaks
    // and one more: neither is ever exceeded, and nothing is copied to grow.
    DelimitedTableBuilder(QStringView text, QChar delimiter)
    {
        qsizetype separators = 0;
        for (const QChar c : text)
            if (c == delimiter || c == u'\n' || c == u'\r')
                ++separators;
        m_table.m_text.reserve(text.size());
        m_table.m_fieldEnds.reserve(std::size_t(separators) + 1);
    }
    void startRecord(int line)
    {
        m_table.m_records.push_back({m_table.m_text.size(), qsizetype(m_table.m_fieldEnds.size()), line, line});
        m_fieldStart = m_table.m_text.size();
    }
    bool fieldIsEmpty() const { return m_table.m_text.size() == m_fieldStart; }
    void append(QChar c) { m_table.m_text.append(c); }
    void append(QStringView text) { m_table.m_text.append(text); }
    void endField()
    {
        const qsizetype end = m_table.m_text.size() - m_table.m_records.back().textStart;
        if (end > qsizetype(std::numeric_limits<quint32>::max()))
            throw AppError(ErrorClass::InOutError, QStringLiteral("A record of the file at line %1 is too long to be read.")
                                                       .arg(m_table.m_records.back().line));
        m_table.m_fieldEnds.push_back(quint32(end));
        m_fieldStart = m_table.m_text.size();
    }
    void endRecord(int lastLine)
    {
        m_table.m_records.back().lastLine = lastLine;
        endField();
        m_table.m_widest = std::max(m_table.m_widest, m_table.fieldCount(m_table.recordCount() - 1));
    }
    DelimitedTable take()
    {
        m_table.m_records.shrink_to_fit();
        return std::move(m_table);
    }

private:
    DelimitedTable m_table;
    qsizetype m_fieldStart = 0;
};

namespace DelimitedReader {

namespace {

// How many characters pass between two progress reports.
constexpr qsizetype readingStep = 1 << 16;

} // namespace

DelimitedTable readTable(QStringView text, QChar delimiter, const Progress& progress)
{
    DelimitedTableBuilder table(text, delimiter);
    bool quoted = false;        // inside a quoted field
    bool recordStarted = false; // the current line has given anything (even an empty field)
    int line = 1;
    int characterLine = 1; // the line of the last character read (a line break ends its line)
    const qsizetype size = text.size();
    qsizetype nextReport = readingStep;

    const auto endRecord = [&] {
        if (recordStarted)
            table.endRecord(characterLine);
        recordStarted = false;
    };

    for (qsizetype i = 0; i < size; ++i) {
        if (progress && i >= nextReport) {
            progress(i, size);
            nextReport = i + readingStep;
        }
        const QChar c = text[i];
        characterLine = line;
        if (!recordStarted) {
            if (c == u'\n' || c == u'\r') { // an empty line
                if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                    ++i;
                ++line;
                continue;
            }
            recordStarted = true;
            table.startRecord(line);
        }
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < size && text[i + 1] == u'"') {
                    table.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == u'\n' || c == u'\r') {
                if (c == u'\n' || !(i + 1 < size && text[i + 1] == u'\n'))
                    ++line;
                table.append(c);
            } else {
                // The quoted characters up to the next quote or line break, taken at once.
                qsizetype end = i + 1;
                while (end < size && text[end] != u'"' && text[end] != u'\n' && text[end] != u'\r')
                    ++end;
                table.append(text.sliced(i, end - i));
                i = end - 1;
            }
            continue;
        }
        if (c == u'"' && table.fieldIsEmpty()) {
            quoted = true;
        } else if (c == delimiter) {
            table.endField();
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
            table.append(text.sliced(i, end - i));
            i = end - 1;
        }
    }
    endRecord();
    if (progress)
        progress(size, size);
    return table.take();
}

std::vector<DelimitedRecord> read(QStringView text, QChar delimiter)
{
    const DelimitedTable table = readTable(text, delimiter);
    std::vector<DelimitedRecord> records;
    records.reserve(std::size_t(table.recordCount()));
    for (qsizetype r = 0; r < table.recordCount(); ++r)
        records.push_back({table.line(r), table.lastLine(r), table.fields(r)});
    return records;
}

DelimitedTable readTableBytes(QByteArray bytes, QChar delimiter, const Progress& progress)
{
    const QString text = Windows1252::decodeText(bytes);
    bytes = QByteArray();
    return readTable(text, delimiter, progress);
}

std::vector<DelimitedRecord> readBytes(QByteArrayView bytes, QChar delimiter)
{
    const QString text = Windows1252::decodeText(bytes);
    return read(text, delimiter);
}

} // namespace DelimitedReader
