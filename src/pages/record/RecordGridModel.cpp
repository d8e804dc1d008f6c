/*
 * Wraps a DatasetModel for the record grids, adding paint and format rules taken from the
 * dataset's column types. Row colours come from a colour function that the painter supplies; that
 * function is cached until a reset, a data change or repaintRows drops it, and the colour of the
 * last row painted is kept per day. Column looks are worked out once per read from the declared
 * types. Display text follows a fixed precedence: typed text, dates, numbers, shown words, then
 * the base model. setData turns typed text back into stored values. TitleSort supplies the title
 * images.
 */
#include "pages/record/RecordGridModel.h"
#include "shell/Clock.h"

#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "pages/record/NumberDisplay.h"
#include "pages/record/Refusal.h"
#include "pages/record/RowColouring.h"

#include <QApplication>
#include <QFont>
#include <QStyle>

RecordGridModel::RecordGridModel(Dataset& dataset, QObject* parent) : DatasetModel(dataset, parent)
{
    // Both the old and the new current row are repainted so the selected-row colours move;
    // repaintRow ignores -1, so a first selection repaints only the new row.
    connect(&dataset, &Dataset::currentRowChanged, this, [this](int row) {
        const int before = m_paintedCurrent;
        m_paintedCurrent = row;
        repaintRow(before);
        repaintRow(row);
    });
    // Before the views hear of the new rows: what they ask for then is made anew.
    connect(&dataset, &Dataset::aboutToReset, this, [this] {
        m_rowColour.reset();
        m_colouredRow = -1;
        // Cleared rather than relying on look()'s size check, which would keep stale looks when
        // the new read has the same number of columns of other types.
        m_looks.clear();
    });
    connect(&dataset, &Dataset::reset, this, [this] {
        // Synced after the read so the next current-row change repaints the right old row; typed
        // texts are keyed by row and column, which no longer match the new rows.
        m_paintedCurrent = this->dataset().currentRow();
        m_shownTexts.clear();
    });
    // A changed value may change its row's colour.
    connect(this, &QAbstractItemModel::dataChanged, this, [this] { m_colouredRow = -1; });
    // A changed sort image emits headerDataChanged for its column only; RecordGrid answers that by
    // refitting just that column.
    m_titleSort.setImageChanged([this](int column) {
        if (column >= 0 && column < columnCount())
            emit headerDataChanged(Qt::Horizontal, column, column);
    });
}

void RecordGridModel::setRowPainter(std::function<RowColour()> painter)
{
    m_painter = std::move(painter);
    // A new painter makes every cached colour stale, so the same path as a settings change is
    // taken.
    repaintRows();
}

void RecordGridModel::repaintRows()
{
    // Dropping the function makes background() ask the painter again; only BackgroundRole is
    // announced, so views do not refetch text.
    m_rowColour.reset();
    m_colouredRow = -1;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QVariant RecordGridModel::background(int row) const
{
    // Made lazily on the first cell painted; with no painter an empty RowColour is cached, and the
    // check below then gives every row no background.
    if (!m_rowColour)
        m_rowColour = m_painter ? m_painter() : RowColour();
    if (!*m_rowColour)
        return QVariant();
    // The cells of a row are painted one after the other: its colour is worked out once for
    // them, and again on another day (due dates are counted from the day painted on).
    const QDate today = Clock::today();
    // The cache is keyed on row and day: painting row 5 across 8 columns calls the colour function
    // once, then again for row 6, or for row 5 after midnight.
    if (row != m_colouredRow || today != m_colouredOn) {
        m_colour = (*m_rowColour)(row);
        m_colouredRow = row;
        m_colouredOn = today;
    }
    // A colour that converts to an invalid QColor (such as the default) leaves the view's own
    // background.
    const QColor c = RowColouring::toColor(m_colour);
    return c.isValid() ? QVariant(c) : QVariant();
}

const RecordGridModel::ColumnLook& RecordGridModel::look(int column) const
{
    // Rebuilt whenever the column count differs from the cache, including the first call on an
    // empty cache. A type of "DATETIME" sets both date and dateTime, while "DATE" sets only date.
    if (m_looks.size() != size_t(columnCount())) {
        m_looks.assign(size_t(columnCount()), ColumnLook());
        for (int c = 0; c < columnCount(); ++c) {
            const QString type = dataset().columnType(c);
            ColumnLook& l = m_looks[size_t(c)];
            l.boolean = type.contains(QLatin1String("BOOL"));
            l.numeric = NumberDisplay::isNumericType(type);
            l.date = type.contains(QLatin1String("DATE"));
            l.dateTime = l.date && type.contains(QLatin1String("TIME"));
            l.numberKind = int(NumberDisplay::ofColumn(dataset().columnName(c), type));
        }
    }
    // The column must be in range; data() and isBooleanColumn check this before calling.
    return m_looks[size_t(column)];
}

void RecordGridModel::repaintRow(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RecordGridModel::setShownText(int row, int column, const std::optional<QString>& text)
{
    const QPair<int, int> cell(row, column);
    // Setting a text always repaints the cell; clearing repaints only when a text was actually
    // removed.
    if (text)
        m_shownTexts.insert(cell, *text);
    else if (!m_shownTexts.remove(cell))
        return;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
}

void RecordGridModel::clearShownTexts()
{
    const auto cells = m_shownTexts.keys();
    m_shownTexts.clear();
    // The cells are taken before clearing; those now outside the model, because rows or columns
    // shrank, are not announced.
    for (const auto& [row, column] : cells)
        if (row < rowCount() && column < columnCount())
            emit dataChanged(index(row, column), index(row, column));
}

void RecordGridModel::setEditableColumns(const QStringList& columns)
{
    m_editable.clear();
    // Names are upper-cased so that isEditable matches regardless of the case the dataset reports.
    for (const QString& c : columns)
        m_editable.insert(c.toUpper());
}

void RecordGridModel::setShownWords(const QString& column, ShownWord shown)
{
    m_shownWords.insert(column.toUpper(), std::move(shown));
}

bool RecordGridModel::isBooleanColumn(int column) const
{
    return column >= 0 && column < columnCount() && look(column).boolean;
}

bool RecordGridModel::isEditable(int column) const
{
    return m_editable.contains(dataset().columnName(column).toUpper());
}

Qt::ItemFlags RecordGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = DatasetModel::flags(index);
    if (!index.isValid() || !isEditable(index.column()))
        return f;
    // An editable Boolean gets a check box instead of an editor, so setData receives it through
    // CheckStateRole.
    return isBooleanColumn(index.column()) ? f | Qt::ItemIsUserCheckable : f | Qt::ItemIsEditable;
}

QVariant RecordGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    // The selected-row colours, white font and bold text override the row's own colour for every
    // cell of the current row.
    const bool selected = m_markCurrent && index.row() == dataset().currentRow();
    const ColumnLook& l = look(index.column());
    switch (role) {
    case Qt::BackgroundRole:
        if (selected)
            return RowColouring::toColor(RowColouring::Selected);
        return background(index.row());
    case Qt::ForegroundRole:
        return selected ? QVariant(RowColouring::toColor(RowColouring::SelectedFont)) : QVariant();
    case Qt::FontRole: {
        if (!selected)
            return QVariant();
        QFont bold = QApplication::font();
        bold.setBold(true);
        return bold;
    }
    case Qt::TextAlignmentRole:
        if (l.numeric && !l.boolean)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant();
    case Qt::CheckStateRole:
        if (l.boolean)
            return StoredFormat::toBool(dataset().value(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::DisplayRole:
    case Qt::EditRole: {
        if (l.boolean)
            return QVariant();
        // Typed text replaces only the display; EditRole still reads the stored value.
        if (role == Qt::DisplayRole && !m_shownTexts.isEmpty()) {
            const auto shown = m_shownTexts.constFind({index.row(), index.column()});
            if (shown != m_shownTexts.constEnd())
                return *shown;
        }
        const QVariant v = dataset().value(index.row(), index.column());
        // Dates stored as text are re-shown in the configured format; text that fails to parse
        // falls through to the later rules.
        if (v.typeId() == QMetaType::QString && l.date) {
            const DisplayFormats& f = DisplayFormats::current();
            if (l.dateTime) {
                if (const auto dt = StoredFormat::parseDateTime(v.toString()))
                    return dt->toString(f.shortDateFormat + QLatin1Char(' ') + f.longTimeFormat);
            } else if (const auto d = StoredFormat::parseDate(v.toString())) {
                return d->toString(f.shortDateFormat);
            }
        }
        // Numbers are shown through NumberDisplay by the column's number kind, ahead of any shown
        // words.
        if (role == Qt::DisplayRole && l.numeric)
            return NumberDisplay::shown(v, NumberDisplay::Kind(l.numberKind), 4);
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::QString && !m_shownWords.isEmpty()) {
            const auto shown = m_shownWords.constFind(dataset().columnName(index.column()).toUpper());
            if (shown != m_shownWords.constEnd())
                return (*shown)(v.toString());
        }
        if (role == Qt::EditRole && isEditable(index.column())) {
            // Edited as text, so that a number is typed with the configured separator.
            if (v.typeId() == QMetaType::Double)
                return StoredFormat::formatNumber(v.toDouble(), 10, DisplayFormats::current().decimalSeparator);
            return v.isNull() ? QString() : v.toString();
        }
        // Other values, and the EditRole of columns not edited in place, come from the base model
        // unchanged.
        return DatasetModel::data(index, role);
    }
    default:
        return DatasetModel::data(index, role);
    }
}

bool RecordGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !isEditable(index.column()))
        return false;
    const int row = index.row();
    const int column = index.column();
    QVariant stored;
    if (isBooleanColumn(column)) {
        // A Boolean column accepts only a tick, and any other column accepts only EditRole, so a
        // mismatched role changes nothing.
        if (role != Qt::CheckStateRole)
            return false;
        stored = StoredFormat::boolValue(value.toInt() == Qt::Checked);
    } else {
        if (role != Qt::EditRole)
            return false;
        const QString text = value.toString();
        const QString type = dataset().columnType(column);
        // This is a substring test on the type, separate from look(): "BIGINT" or "DECIMAL(10,2)"
        // count as numeric here.
        const bool numeric = type.contains(QLatin1String("INT")) || type.contains(QLatin1String("DOUBLE"))
                          || type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOAT"))
                          || type.contains(QLatin1String("NUMERIC")) || type.contains(QLatin1String("DECIMAL"));
        // Blank or all-space text such as "  " is stored as NULL, even in a numeric column.
        if (text.trimmed().isEmpty()) {
            stored = QVariant();
        } else if (numeric) {
            const auto number = StoredFormat::parseNumber(text, DisplayFormats::current().decimalSeparator);
            if (!number) { // not a number: the cell keeps its value, and the user is told why
                const QString title = headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
                Refusal::refuse(nullptr, Refusal::notANumber(title, text.trimmed()));
                return false;
            }
            stored = *number;
        } else {
            stored = text;
        }
    }
    // The value is written to the dataset first, so listeners to edited read the new value.
    dataset().setValue(row, column, stored);
    emit edited(row, column);
    return true;
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole) {
        const int image = m_titleSort.image(section);
        // A negative image means the column shows no sort arrow; 0 shows the up arrow and any
        // other value shows the down arrow.
        if (image < 0)
            return QVariant();
        return QApplication::style()->standardIcon(image == 0 ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown);
    }
    return DatasetModel::headerData(section, orientation, role);
}
