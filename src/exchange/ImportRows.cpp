#include "exchange/ImportRows.h"

#include "data/StockQuantity.h"
#include "exchange/ImportValues.h"

#include <cmath>

namespace ImportLimits {

// Callers dereference the result only for a column whose range is not Any. cellValue tests the
// range first, and TooLarge can only arise in that branch.
std::optional<double> of(Plausible range)
{
    switch (range) {
    case Plausible::Distance:
        return distance;
    case Plausible::Quantity:
        return quantity;
    case Plausible::UnitPrice:
        return unitPrice;
    case Plausible::Cost:
        return cost;
    case Plausible::Any:
        break;
    }
    return std::nullopt;
}

} // namespace ImportLimits

namespace ImportRows {

namespace {

using Reason = ImportRowProblem::Reason;

// Only the Other_Control category counts: a tab, a line break or a NUL inside a cell is caught,
// but format characters such as a zero-width space are not.
bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The text of a cell as it is read: a text without the characters that show nothing at its
// start. SQLite drops a leading byte-order mark from a text bound in one way and keeps it in
// another, so a list value and the row naming it would differ.
QString cellText(const ImportColumn& column, const QString& cell)
{
    return column.type == CellType::Text ? ImportValues::withoutLeadingInvisible(cell) : cell;
}

// The stored value of one cell, or the reason it does not convert or cannot be stored.
QVariant cellValue(const ImportColumn& column, const QString& fileCell, const ImportSettings& settings, Reason& failed)
{
    // Reset first, so that every value returned without a problem leaves None behind.
    failed = Reason::None;
    const QString cell = cellText(column, fileCell);
    // A cell of spaces alone counts as empty and is settled by column.empty before its type is
    // looked at: "  " in a Zero column gives 0.0.
    if (QStringView(cell).trimmed().isEmpty()) {
        switch (column.empty) {
        case WhenEmpty::Refuse:
            failed = Reason::Missing;
            return QVariant();
        case WhenEmpty::Zero:
            return 0.0;
        case WhenEmpty::Today:
            return settings.today;
        case WhenEmpty::False:
            return false;
        case WhenEmpty::Null:
            // Null gives the same invalid QVariant as Refuse but without a reason. parse then
            // stores a null value and adds no reference for it.
            break;
        }
        return QVariant();
    }
    switch (column.type) {
    case CellType::Date:
        // A chosen pattern decides for Date columns; without one they fall through to the own-date
        // reading.
        if (!settings.datePattern.isEmpty()) {
            if (const auto date = ImportValues::parseDate(cell, settings.datePattern, settings.dateSeparator, settings.today))
                return *date;
            failed = Reason::Date;
            return QVariant();
        }
        // No pattern chosen: the program's own format.
        [[fallthrough]];
    case CellType::OwnDate: {
        // The trimmed cell must match the program's short date format exactly, or the cell fails
        // as Date.
        const QDate date = QDate::fromString(cell.trimmed(), settings.ownDateFormat);
        if (date.isValid())
            return date;
        failed = Reason::Date;
        return QVariant();
    }
    case CellType::Number: {
        const auto number = ImportValues::parseNumber(cell, settings.decimalSeparator);
        // A text that parses to infinity or NaN is refused as Number, so the range tests below
        // only see finite values.
        if (!number || !std::isfinite(*number)) {
            failed = Reason::Number;
            return QVariant();
        }
        // The tests run in order Negative, TooLarge, NotAbove0. A quantity cell of 0 passes the
        // first two and fails the third. So does -0, because -0 < 0 is false.
        if (column.range != Plausible::Any) {
            if (*number < 0)
                failed = Reason::Negative;
            else if (*number > *ImportLimits::of(column.range))
                failed = Reason::TooLarge;
            else if (column.range == Plausible::Quantity && !(StockQuantity::counted(*number) > 0))
                failed = Reason::NotAbove0;
        }
        // The number is returned even when a range reason was set; parse looks at the reason
        // before it uses the value.
        return *number;
    }
    case CellType::Boolean:
        if (const auto flag = ImportValues::parseBoolean(cell))
            return *flag;
        failed = Reason::Boolean;
        return QVariant();
    case CellType::Text:
        if (hasControlCharacter(cell)) {
            failed = Reason::Control;
            return QVariant();
        }
        break;
    }
    // Only a text cell without control characters reaches here, already stripped of its invisible
    // start by cellText.
    return cell;
}

} // namespace

std::optional<ImportedRow> parse(const ImportFormat& format, const QStringList& cells, int fileLine,
                                 const ImportSettings& settings, ImportRowProblem* problem)
{
    ImportRowProblem found;
    const auto fail = [&](const ImportRowProblem& p) -> std::optional<ImportedRow> {
        if (problem)
            *problem = p;
        return std::nullopt;
    };
    // Width is checked first; for Width the problem's column holds the row's actual cell count.
    if (cells.size() != format.width)
        return fail({Reason::Width, static_cast<int>(cells.size()), QString(), 0});
    // No cell of a sane record is that long, read or not.
    for (int c = 0; c < cells.size(); ++c)
        if (cells[c].size() > ImportLimits::fieldLength)
            return fail({Reason::TooLong, c, QString(), double(cells[c].size())});

    ImportedRow row;
    row.fileLine = fileLine;
    row.table = format.table;
    // The one extra slot is for the NAME value that nameParts may add.
    row.values.reserve(format.columns.size() + format.fixedValues.size() + 1);
    for (const ImportColumn& column : format.columns) {
        const QString& cell = cells[column.column];
        Reason failed = Reason::None;
        QVariant value = cellValue(column, cell, settings, failed);
        // Control and TooLong problems carry no cell text, while TooLarge carries the limit that
        // was exceeded.
        if (failed == Reason::Control)
            return fail({failed, column.column, QString(), 0});
        if (failed == Reason::TooLarge)
            return fail({failed, column.column, cell, *ImportLimits::of(column.range)});
        if (failed != Reason::None)
            return fail({failed, column.column, cell, 0});
        // A column without a target is still converted and checked, but nothing of it is stored.
        if (column.target.isEmpty())
            continue;
        // Only list or partner columns with a non-null value add a reference, so an empty Null
        // cell refers to nothing.
        if ((column.listType != 0 || !column.partnerRole.isEmpty()) && !value.isNull())
            row.references.push_back({column.listType, column.partnerRole, value.toString(), column.addedLogId});
        row.values.emplace_back(column.target, std::move(value));
    }
    // The name's parts are columns of the descriptor, checked above.
    if (format.nameParts)
        row.values.emplace_back(QStringLiteral("NAME"),
                                ImportValues::withoutLeadingInvisible(cells[format.nameParts->first]) +
                                    QStringLiteral(" - ") +
                                    ImportValues::withoutLeadingInvisible(cells[format.nameParts->second]));
    // Fixed values come last, after the described columns and NAME.
    for (const auto& fixed : format.fixedValues)
        row.values.push_back(fixed);
    // found is still Reason::None here, so a caller's problem is reset when a row is made.
    if (problem)
        *problem = found;
    return row;
}

ImportRowProblem check(const ImportFormat& format, const QStringList& cells, const ImportSettings& settings)
{
    ImportRowProblem problem;
    parse(format, cells, 0, settings, &problem);
    return problem;
}

} // namespace ImportRows
