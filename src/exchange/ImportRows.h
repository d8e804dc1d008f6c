#pragma once
// ImportRows: one record of an import file (a delimited text file of one of the six kinds the
// DB Import page reads) turned into the row it imports, following its file's descriptor
// (ImportFormats): each cell read as its column's type, an empty cell stored as its column
// says, the service name joined from its two parts, the list values and partners the row
// refers to. A record that does not fit its file (a short
// row, a cell that does not convert) gives the reason instead, so that the caller can log
// it with the record's file line and skip it.
#include "data/ImportedRow.h"
#include "exchange/ImportFormats.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

// How this import reads its cells: the file's date pattern and separator (no pattern: dates
// in the program's own format), the decimal separator chosen for this import only, the
// program's own short date format (Qt notation) and today.
struct ImportSettings {
    QString datePattern;
    QChar dateSeparator = u'.';
    QChar decimalSeparator = u'.';
    QString ownDateFormat = QStringLiteral("yyyy-MM-dd");
    QDate today;
};

struct ImportRowProblem {
    enum class Reason { None, Width, Date, Number, Boolean };
    Reason reason = Reason::None;
    int column = -1;  // the cell that failed; the row's width for Width
    QString cell;
};

namespace ImportRows {

// The record's problem (Reason::None when it fits its file).
ImportRowProblem check(const ImportFormat& format, const QStringList& cells, const ImportSettings& settings);

// The row to import; `problem` receives why there is none.
std::optional<ImportedRow> parse(const ImportFormat& format, const QStringList& cells, int fileLine,
                                 const ImportSettings& settings, ImportRowProblem* problem = nullptr);

} // namespace ImportRows
