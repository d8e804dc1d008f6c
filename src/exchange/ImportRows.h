#pragma once
// ImportRows: one record of an import file (a delimited text file of one of the six kinds the
// DB Import page reads) turned into the row it imports, following its file's descriptor
// (ImportFormats): each cell read as its column's type, an empty cell stored as its column
// says, the service name joined from its two parts, the list values and partners the row
// refers to. A record that does not fit its file (a short row, a cell that does not convert,
// an empty cell the row needs) or holds what no vehicle's record can (a cell over
// ImportLimits::fieldLength, a negative or implausibly large number, a fill-up's quantity that
// is not above 0, a control character in a text) gives the reason instead, so that the caller
// can log it with the record's file line and skip it. Characters that show nothing at the
// start of a text (a byte-order mark, a zero-width space) go.
#include "data/ImportedRow.h"
#include "exchange/ImportFormats.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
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

// What an imported cell may hold: no cell longer than a sane text, no number below 0 or beyond
// what a vehicle can have, in the units the file uses (distance units, quantity units, the
// currency), and no fill-up quantity that does not count above 0 as a stock quantity counts
// (StockQuantity): 0, -0 and a remainder such as 1e-320 are no fill-up.
namespace ImportLimits {
inline constexpr qsizetype fieldLength = 65536;    // characters of one cell
inline constexpr double distance = 10'000'000;     // an odometer reading or a distance
inline constexpr double quantity = 10'000;         // the quantity of one fill-up
inline constexpr double unitPrice = 1'000'000'000; // the price of one unit
inline constexpr double cost = 1'000'000'000'000;  // a cost or a total
// The limit of a column's values; none for Plausible::Any.
std::optional<double> of(Plausible range);
} // namespace ImportLimits

struct ImportRowProblem {
    enum class Reason {
        None,
        Width,
        Date,
        Number,
        Boolean,
        Missing,  // an empty cell the row cannot do without
        Negative, // a number below 0
        NotAbove0, // a quantity that does not count above 0
        TooLarge, // a number beyond its limit
        Control,  // a text with a control character
        TooLong,  // a cell longer than ImportLimits::fieldLength
    };
    Reason reason = Reason::None;
    int column = -1;  // the cell that failed; the row's width for Width
    QString cell;     // the cell's text (empty for TooLong and Control)
    double limit = 0; // TooLarge: the limit; TooLong: the cell's length
};

namespace ImportRows {

// The record's problem (Reason::None when it fits its file).
ImportRowProblem check(const ImportFormat& format, const QStringList& cells, const ImportSettings& settings);

// The row to import; `problem` receives why there is none.
std::optional<ImportedRow> parse(const ImportFormat& format, const QStringList& cells, int fileLine,
                                 const ImportSettings& settings, ImportRowProblem* problem = nullptr);

} // namespace ImportRows
