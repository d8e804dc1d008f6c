#include "exchange/ImportGrid.h"

#include "exchange/ImportLog.h"
#include "exchange/ImportValues.h"

#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// A cell of the grid shows at most a line's worth of its text: laying out a text of a
// megabyte at every paint would freeze the window, and such a record is refused anyway.
class ShortCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        constexpr qsizetype shown = 256;
        const QString text = value.toString();
        return QStyledItemDelegate::displayText(text.size() > shown ? text.left(shown) + u'\u2026' : text, locale);
    }
};

} // namespace

ImportGrid::ImportGrid(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("importdb"));
    setItemDelegate(new ShortCells(this));
}

void ImportGrid::load(const std::vector<DelimitedRecord>& records, const ImportFormat& format)
{
    int width = 0;
    for (const DelimitedRecord& r : records)
        width = std::max(width, static_cast<int>(r.fields.size()));
    clear();
    setColumnCount(width);
    setRowCount(static_cast<int>(records.size()));
    m_lines.clear();
    for (int row = 0; row < static_cast<int>(records.size()); ++row) {
        const DelimitedRecord& r = records[static_cast<std::size_t>(row)];
        m_lines.push_back(r.line);
        for (int c = 0; c < r.fields.size(); ++c) {
            const bool blanksGo = row > 0 && std::find(format.blankColumns.begin(), format.blankColumns.end(), c) !=
                                                 format.blankColumns.end();
            setItem(row, c, new QTableWidgetItem(blanksGo ? ImportValues::withoutBlanks(r.fields[c]) : r.fields[c]));
        }
    }
    // The rows are numbered by their file lines, which the log names.
    QStringList lineNumbers;
    for (const int line : m_lines)
        lineNumbers << QString::number(line);
    setVerticalHeaderLabels(lineNumbers);
}

QStringList ImportGrid::rowCells(int row) const
{
    QStringList cells;
    // A short record leaves the cells right of its end without an item: it keeps its width.
    for (int c = 0; c < columnCount(); ++c) {
        const QTableWidgetItem* cell = item(row, c);
        if (!cell)
            break;
        cells.append(cell->text());
    }
    return cells;
}

std::vector<ImportedRow> ImportGrid::fittingRows(const ImportFormat& format, const ImportSettings& settings,
                                                 QStringList& skipped) const
{
    std::vector<ImportedRow> rows;
    for (int row = 1; row < rowCount(); ++row) {
        const int line = m_lines[static_cast<std::size_t>(row)];
        ImportRowProblem problem;
        if (auto parsed = ImportRows::parse(format, rowCells(row), line, settings, &problem))
            rows.push_back(std::move(*parsed));
        else
            skipped << ImportLog::skipped(problem, line, format.width);
    }
    return rows;
}
