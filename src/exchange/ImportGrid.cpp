/*
 * Shows a loaded DelimitedTable in a QTableView through ImportGridModel, which reads cells from
 * the table on demand and keeps the user's edits in a hash beside it. Every cell read, whether by
 * the view or by rowCells(), goes through the model's cell(): an edit wins, then the record's
 * field, with blanks removed in the format's blank columns below the header row. fittingRows()
 * collects each record row's cells and passes them to ImportRows::parse, logging each row it
 * refuses.
 */
#include "exchange/ImportGrid.h"

#include "exchange/ImportLog.h"
#include "exchange/ImportValues.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStyledItemDelegate>

#include <algorithm>
#include <optional>

namespace {

// A cell of the grid shows at most a line's worth of its text: laying out a text of a
// megabyte at every paint would freeze the window, and such a record is refused anyway.
class ShortCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // A 1,000-character cell shows its first 256 characters and an ellipsis; only the shown
        // text is cut, and the edit role still gets it whole.
        constexpr qsizetype shown = 256;
        const QString text = value.toString();
        return QStyledItemDelegate::displayText(text.size() > shown ? text.left(shown) + u'\u2026' : text, locale);
    }
};

} // namespace

// The records of the file with the user's edits beside them. A cell right of a record's end
// has no text until the user types one.
class ImportGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void load(DelimitedTable records, std::vector<int> blankColumns)
    {
        beginResetModel();
        m_records = std::move(records);
        m_blankColumns = std::move(blankColumns);
        // Edits are keyed by row and column, so they go with the old records; squeeze frees the
        // memory a large earlier set of edits took.
        m_edited.clear();
        m_edited.squeeze();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_records.recordCount());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // As many columns as the widest record, so shorter records leave cells with no text at
        // their right.
        return parent.isValid() ? 0 : int(m_records.widest());
    }
    int line(int row) const { return m_records.line(row); }
    int lastLine(int row) const { return m_records.lastLine(row); }

    std::optional<QString> cell(int row, int column) const
    {
        if (const auto edited = m_edited.constFind(key(row, column)); edited != m_edited.cend())
            return *edited;
        // Past the record's last field, with no edit there, there is no text, which ends the row
        // in rowCells().
        if (column >= m_records.fieldCount(row))
            return std::nullopt;
        const QString text = m_records.field(row, column).toString();
        // Row 0 is the header, so its titles keep their blanks even in a blank column.
        const bool blanksGo = row > 0 && std::find(m_blankColumns.begin(), m_blankColumns.end(), column) !=
                                             m_blankColumns.end();
        return blanksGo ? ImportValues::withoutBlanks(text) : text;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        const std::optional<QString> text = cell(index.row(), index.column());
        // A missing cell gives an invalid QVariant, so the view shows it empty.
        return text ? QVariant(*text) : QVariant();
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // Any committed text is kept as an edit, even one equal to the file's, and even right of
        // the record's end.
        m_edited.insert(key(index.row(), index.column()), value.toString());
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
    }
    // The rows are numbered by their file lines, which the log names.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return QString::number(line(section));
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // Row in the high 32 bits and column in the low: row 3, column 7 give 0x0000000300000007.
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    DelimitedTable m_records;
    std::vector<int> m_blankColumns;
    QHash<quint64, QString> m_edited; // by row and column
};

ImportGrid::ImportGrid(QWidget* parent) : QTableView(parent), m_model(new ImportGridModel(this))
{
    setObjectName(QStringLiteral("importdb"));
    setItemDelegate(new ShortCells(this));
    setModel(m_model);
}

void ImportGrid::load(DelimitedTable records, const ImportFormat& format)
{
    m_model->load(std::move(records), format.blankColumns);
}

void ImportGrid::clear()
{
    m_model->load(DelimitedTable(), {});
}

int ImportGrid::rowCount() const
{
    return m_model->rowCount();
}

int ImportGrid::columnCount() const
{
    return m_model->columnCount();
}

QStringList ImportGrid::rowCells(int row) const
{
    QStringList cells;
    // A short record ends at its last cell; a cell typed right of it widens it.
    for (int c = 0; c < columnCount(); ++c) {
        std::optional<QString> text = m_model->cell(row, c);
        // A record of six fields with a cell typed at column 6 gives seven cells; typed at column
        // 8 alone, column 6 has no text and the row stays at six.
        if (!text)
            break;
        cells.append(std::move(*text));
    }
    return cells;
}

std::vector<ImportedRow> ImportGrid::fittingRows(const ImportFormat& format, const ImportSettings& settings,
                                                 QStringList& skipped) const
{
    std::vector<ImportedRow> rows;
    // Starts at 1, past the header row; a refused row's log line names the record's first and last
    // file lines and the format's width.
    for (int row = 1; row < rowCount(); ++row) {
        const int line = m_model->line(row);
        ImportRowProblem problem;
        if (auto parsed = ImportRows::parse(format, rowCells(row), line, settings, &problem))
            rows.push_back(std::move(*parsed));
        else
            skipped << ImportLog::skipped(problem, line, m_model->lastLine(row), format.width);
    }
    return rows;
}
