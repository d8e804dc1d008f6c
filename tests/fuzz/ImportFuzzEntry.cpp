/*
 * Reads the bytes twice, once with ';' and once with ',' as delimiter, checks that records follow
 * each other line by line, and parses each record with every import format of that delimiter. The
 * settings vary with the record's line number, and any broken rule calls std::abort so the fuzzer
 * sees a crash.
 */
#include "fuzz/ImportFuzzEntry.h"

#include "exchange/DelimitedReader.h"
#include "exchange/ImportFormats.h"
#include "exchange/ImportRows.h"
#include "exchange/ImportValues.h"

#include <QByteArrayView>

#include <cstdlib>

int importFuzzEntry(const std::uint8_t* data, std::size_t size)
{
    // A view over the caller's bytes with no copy, so the reader sees exactly size bytes.
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList& patterns = ImportValues::datePatterns();
    int records = 0;
    int lastLine = 0;
    for (const QChar delimiter : {QChar(u';'), QChar(u',')}) {
        // Reset for each delimiter, since the second pass starts again from the first line.
        lastLine = 0;
        for (const DelimitedRecord& record : DelimitedReader::readBytes(bytes, delimiter)) {
            // Records come in the order of their lines, each on lines of its own.
            if (record.line <= lastLine || record.lastLine < record.line || record.fields.isEmpty())
                std::abort();
            lastLine = record.lastLine;
            ++records;
            for (const ImportFormat& format : ImportFormats::all()) {
                if (format.delimiter != delimiter)
                    continue;
                ImportSettings settings;
                settings.today = QDate(2026, 12, 12);
                settings.datePattern = patterns[record.line % patterns.size()];
                settings.dateSeparator = record.line % 2 ? u'.' : u'-';
                settings.decimalSeparator = record.line % 3 ? u',' : u'.';
                ImportRowProblem problem;
                const auto row = ImportRows::parse(format, record.fields, record.line, settings, &problem);
                // A row of another width never parses; a parsed one holds every target.
                if (row && record.fields.size() != format.width)
                    std::abort();
                // A refused row must give its reason.
                if (!row && problem.reason == ImportRowProblem::Reason::None)
                    std::abort();
            }
        }
    }
    return records;
}
