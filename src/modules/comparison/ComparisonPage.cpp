/*
 * Builds a read-only comparison table whose column 0 holds the row captions and whose other
 * columns are filled on Refresh, one per vehicle, from VehicleComparison::read and
 * ComparisonTable::column. Row 0 is the header row of vehicle names and is set in bold. Refresh
 * drops every vehicle column, keeps the caption column and rebuilds the rest, reading the cost
 * boxes, decimal mask, currency and separator once for all vehicles.
 */
#include "modules/comparison/ComparisonPage.h"

#include "data/Config.h"
#include "data/CostBoxesConfig.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "modules/comparison/store/VehicleComparison.h"
#include "rules/ComparisonTable.h"
#include "shell/CaptionRegistry.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

ToolPageDecl comparisonDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome45");
    d.tools = {PageTool::button(QStringLiteral("btnRefreshComparison"), QStringLiteral("comp_refresh"))};
    return d;
}

} // namespace

ComparisonPage::ComparisonPage(DataModule& dataModule, QWidget* parent)
    : ToolPage(comparisonDecl(), parent), m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("tab43"));
    m_table = new QTableWidget(ComparisonTable::rowCount, 1);
    m_table->setObjectName(QStringLiteral("comparisontable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    // Rows start at 1 because row 0 holds the vehicle names, and its caption cell stays empty.
    for (int row = 1; row < ComparisonTable::rowCount; ++row) {
        setCell(row, 0, QString());
        // The callback looks up the item each time it runs rather than keeping a pointer, and
        // skips the cell if no item is there.
        CaptionRegistry::instance().add(m_table, ComparisonTable::captionId(row), [this, row](const QString& caption) {
            if (QTableWidgetItem* item = m_table->item(row, 0))
                item->setText(caption);
        });
    }
    setCell(0, 0, QString());
    // Sizes the caption column to the captions already set.
    m_table->resizeColumnToContents(0);
    addBody(m_table, 1);
    onTool(QStringLiteral("btnRefreshComparison"), [this] { btnRefreshComparisonClick(); });
}

// Always creates a new item, which the table owns and which replaces any item already in that
// cell. Row 0 is bold, and columns after the first are centred.
void ComparisonPage::setCell(int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    if (row == 0) {
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    if (column > 0)
        item->setTextAlignment(Qt::AlignCenter);
    m_table->setItem(row, column, item);
}

void ComparisonPage::btnRefreshComparisonClick()
{
    WaitCursor wait;
    // Shrinking to one column discards the previous vehicles' cells while the caption column
    // stays; the row count is set again to the fixed number of rows.
    m_table->setColumnCount(1);
    m_table->setRowCount(ComparisonTable::rowCount);
    const CostBoxes boxes = CostBoxesConfig::read();
    const DecimalMask mask = DecimalMask::fromConfig();
    const QString currency = Config::instance().read(ConfigKeys::CurrencyUnit);
    const QChar separator = DisplayFormats::current().decimalSeparator;
    // The vehicles are read with the same cost boxes that are later used to format each column.
    const QList<VehicleComparison::Column> vehicles = VehicleComparison::read(m_dataModule.connection(), boxes);
    // All columns at once: a fleet of hundreds of vehicles is thousands of cells.
    m_table->setUpdatesEnabled(false);
    // With no active vehicles the table stays at the caption column alone.
    m_table->setColumnCount(1 + static_cast<int>(vehicles.size()));
    int column = 0;
    for (const VehicleComparison::Column& vehicle : vehicles) {
        ++column;
        setCell(0, column, vehicle.vehicle);
        const QStringList texts =
            ComparisonTable::column(vehicle.sums, vehicle.distance, boxes, mask, currency, separator);
        for (int row = 1; row < ComparisonTable::rowCount; ++row)
            setCell(row, column, texts.value(row - 1));
    }
    m_table->setUpdatesEnabled(true);
}
