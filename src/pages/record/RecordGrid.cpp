#include "pages/record/RecordGrid.h"

#include "data/Dataset.h"
#include "shell/CaptionRegistry.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

// The rows measured when the columns are fitted while the grid is not on screen.
constexpr int fitSampleRows = 100;
// A grid's dataset holding more rows than this reads only those it shows.
constexpr int pagedAboveRows = 100000;

} // namespace

RecordGrid::RecordGrid(Dataset& dataset, QWidget* parent)
    : QTableView(parent), m_model(new RecordGridModel(dataset, this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &RecordGrid::titleClick);
    // Rows are read as the grid shows them where a vehicle has very many (a million fill-ups).
    dataset.setPagedAbove(pagedAboveRows);
    // Columns fit their titles and the values of the rows shown (fitToRowsShown), so that a
    // large table opens as fast as a small one; where Qt measures a column itself (a double
    // click on a title's edge) it takes a sample of rows as well.
    horizontalHeader()->setResizeContentsPrecision(fitSampleRows);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        const bool fitted = fitColumns(false);
        showCurrentRow();
        if (!fitted)
            widenToValues();
    });
    // A title set fits its own column: titles set one by one fit each column once.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation == Qt::Horizontal)
                    fitToRowsShown(first, last, true);
            });
    connect(&dataset, &Dataset::currentRowChanged, this, [this] { showCurrentRow(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_syncing || !current.isValid())
            return;
        this->dataset().setCurrentRow(current.row());
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowClicked();
    });
    applyColumns();
    fitColumns(true);
}

bool RecordGrid::fitColumns(bool always)
{
    // Fitted when the titles change and when stored rows first arrive (a page's first save
    // among them; the empty row of a New has nothing to fit to); a read of the same rows
    // again (after each save) keeps the widths, so that a save stays quick and nothing jumps.
    const bool hasRows = hasStoredRow();
    const int columns = m_model->columnCount();
    if (!always && (!hasRows || m_fittedWithRows) && columns == m_fittedColumns) {
        // An empty view (another vehicle's, or all rows deleted) is fitted again when its
        // first rows arrive.
        if (!hasRows)
            m_fittedWithRows = false;
        return false;
    }
    m_fittedWithRows = hasRows;
    m_fittedColumns = columns;
    fitToRowsShown(0, columns - 1, true);
    return true;
}

void RecordGrid::widenToValues()
{
    // A written row is shown once selected, so the rows on screen are all a save may widen.
    fitToRowsShown(0, m_model->columnCount() - 1, false);
}

void RecordGrid::fitToRowsShown(int first, int last, bool shrink)
{
    // Before its first showing a grid is not measured: the showing fits every column to the
    // rows it shows, with the fonts and style it is shown with.
    if (!m_shown)
        return;
    // The rows on screen; before the grid is shown, the first rows.
    const int rows = m_model->rowCount();
    int top = rowAt(0);
    int bottom = rowAt(viewport()->height() - 1);
    if (!isVisible() || top < 0) {
        top = 0;
        bottom = std::min(rows, fitSampleRows) - 1;
    } else if (bottom < 0) {
        bottom = rows - 1;
    }
    const int gridLine = showGrid() ? 1 : 0;
    last = std::min(last, m_model->columnCount() - 1);
    for (int c = std::max(first, 0); c <= last; ++c) {
        if (isColumnHidden(c))
            continue;
        int needed = horizontalHeader()->sectionSizeHint(c);
        for (int row = top; row <= bottom; ++row)
            needed = std::max(needed, sizeHintForIndex(m_model->index(row, c)).width() + gridLine);
        if (shrink ? columnWidth(c) != needed : columnWidth(c) < needed)
            setColumnWidth(c, needed);
    }
}

bool RecordGrid::hasStoredRow() const
{
    // Rows not stored yet are a few new ones: the first rows tell.
    const Dataset& ds = dataset();
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (ds.rowState(row) != Dataset::RowState::Inserted)
            return true;
    return false;
}

void RecordGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // Measured before the grid was first shown (a tab not opened yet), the columns may not
    // fit the fonts and style it is shown with.
    if (!m_shown) {
        m_shown = true;
        fitColumns(true);
    }
}

Dataset& RecordGrid::dataset() const
{
    return m_model->dataset();
}

void RecordGrid::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    for (const GridColumn& c : columns) {
        if (c.titleId.isEmpty())
            continue;
        CaptionRegistry::instance().add(m_model, c.titleId, [this, column = c.column](const QString& t) {
            m_titles.insert(column.toUpper(), t);
            showTitle(column);
        });
    }
    applyColumns();
}

void RecordGrid::setColumnUnit(const QString& column, const QString& unit)
{
    if (m_units.value(column.toUpper()) == unit)
        return;
    m_units.insert(column.toUpper(), unit);
    showTitle(column);
}

void RecordGrid::showTitle(const QString& column)
{
    const QString key = column.toUpper();
    const auto title = m_titles.constFind(key);
    if (title == m_titles.constEnd())
        return; // the column shows its name until its caption arrives
    const QString unit = m_units.value(key);
    m_model->setColumnTitle(column, unit.isEmpty() ? *title : QStringLiteral("%1 (%2)").arg(*title, unit));
}

void RecordGrid::applyColumns()
{
    const Dataset& ds = dataset();
    QHeaderView* header = horizontalHeader();
    const int count = m_model->columnCount();
    if (m_columns.isEmpty()) {
        for (int c = 0; c < count; ++c)
            setColumnHidden(c, false);
        return;
    }
    for (int c = 0; c < count; ++c)
        setColumnHidden(c, true);
    int visual = 0;
    for (const GridColumn& gc : m_columns) {
        const int logical = ds.columnIndex(gc.column);
        if (logical < 0)
            continue;
        setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual++);
    }
}

void RecordGrid::showCurrentRow()
{
    const int row = dataset().currentRow();
    m_syncing = true;
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearSelection();
    } else {
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        if (isColumnHidden(column))
            column = horizontalHeader()->logicalIndex(0);
        const QModelIndex target = m_model->index(row, std::max(column, 0));
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(target);
    }
    m_syncing = false;
}

void RecordGrid::titleClick(int column)
{
    Dataset& ds = dataset();
    if (!ds.isOpen() || column < 0 || column >= ds.columnCount())
        return;
    const bool sortable = TitleSort::sortableType(ds.columnType(column), ds.isBlobColumn(column));
    const auto order = m_model->titleSort().click(column, ds.rowCount() > 0, sortable);
    if (!order)
        return;
    ds.setSort({{ds.columnName(column), *order}});
}

void RecordGrid::keyPressEvent(QKeyEvent* event)
{
    QTableView::keyPressEvent(event);
    if (state() != QAbstractItemView::EditingState)
        emit rowClicked();
}
