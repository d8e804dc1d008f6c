/*
 * A QLayout that lays its visible items left to right and wraps them onto further rows. m_items
 * and m_keepWithNext are parallel lists, and addItem, insertWidget and takeAt always change both
 * at the same index. A single routine, arrange, both measures (for heightForWidth) and places (for
 * setGeometry), so the height reported for a width is the height that placement then uses. Within
 * a row, each item is centred vertically on the row's tallest item.
 */
#include "pages/record/FlowRow.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

FlowRow::FlowRow(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow()
{
    // takeAt drops the item's keep flag with it. Deleting a QWidgetItem does not delete its
    // widget, which stays with its parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowRow::addItem(QLayoutItem* item)
{
    m_items.append(item);
    // Items added through addWidget or addItem are never kept with the next one.
    m_keepWithNext.append(false);
}

void FlowRow::insertWidget(int index, QWidget* widget, bool keepWithNext)
{
    // addChildWidget reparents the widget to the layout's widget before its item is stored.
    addChildWidget(widget);
    // A negative index inserts at the front and one past the end appends: with 3 items, index 7
    // inserts at 3.
    const int at = std::clamp(index, 0, static_cast<int>(m_items.size()));
    m_items.insert(at, new QWidgetItem(widget));
    m_keepWithNext.insert(at, keepWithNext);
    invalidate();
}

int FlowRow::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* FlowRow::itemAt(int index) const
{
    // QList::value gives nullptr out of range, which ends Qt's walk over the items.
    return m_items.value(index);
}

QLayoutItem* FlowRow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    m_keepWithNext.removeAt(index);
    return m_items.takeAt(index);
}

Qt::Orientations FlowRow::expandingDirections() const
{
    // Expands in no direction: the row takes only the size it is given.
    return {};
}

bool FlowRow::hasHeightForWidth() const
{
    return true;
}

int FlowRow::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    // Gaps are counted only between shown items: visible widths 40, 50 and 60 with a gap of 6 give
    // 162.
    width += std::max(0, shown - 1) * gap(true);
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize FlowRow::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowRow::arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int across = gap(true);
    const int down = gap(false);
    // The controls of one row, placed once the row's height is known so that they share its
    // middle line.
    QList<std::pair<QLayoutItem*, QRect>> row;
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    const auto closeRow = [&] {
        if (place)
            for (auto& [item, r] : row)
                item->setGeometry(QRect(QPoint(r.x(), y + (rowHeight - r.height()) / 2), r.size()));
        row.clear();
    };
    for (int i = 0; i < m_items.size(); ++i) {
        QLayoutItem* item = m_items.at(i);
        if (item->isEmpty())
            continue;
        const QSize hint = placedSize(item, area.width());
        // The width up to the end of the controls kept with this one.
        int needed = hint.width();
        // Follows a chain of kept items. For a caption kept with a 100-wide picker, the caption's
        // need is its width + gap + 100, so the pair wraps together if the picker would not fit.
        for (int j = i; j + 1 < m_items.size() && m_keepWithNext.at(j) && !m_items.at(j + 1)->isEmpty(); ++j)
            needed += across + placedSize(m_items.at(j + 1), area.width()).width();
        // An item kept with a visible predecessor never starts a new row, even when it overflows
        // the area.
        const bool keptWithPrevious = i > 0 && m_keepWithNext.at(i - 1) && !m_items.at(i - 1)->isEmpty();
        // The first item of a row never wraps, so an item wider than the area still gets a row of
        // its own. area.right() + 1 is the exclusive right edge.
        if (!row.isEmpty() && !keptWithPrevious && x + needed > area.right() + 1) {
            closeRow();
            x = area.x();
            y += rowHeight + down;
            rowHeight = 0;
        }
        row.append({item, QRect(QPoint(x, y), hint)});
        x += hint.width() + across;
        rowHeight = std::max(rowHeight, hint.height());
    }
    closeRow();
    const QMargins m = contentsMargins();
    // Measured from the rect's top, so the top margin (through y) and the bottom margin are both
    // included.
    return y + rowHeight - rect.y() + m.bottom();
}

QSize FlowRow::placedSize(const QLayoutItem* item, int width) const
{
    // Capped at the available width, kept at least 1, but never below the item's minimum, so a
    // control shrinks to fit only as far as its minimum allows.
    return item->sizeHint().boundedTo(QSize(std::max(width, 1), QWIDGETSIZE_MAX)).expandedTo(item->minimumSize());
}

int FlowRow::gap(bool horizontal) const
{
    // An explicit spacing serves both directions. Otherwise the style's metric for that direction
    // is used, with 6 when there is no style or the metric is negative.
    if (spacing() >= 0)
        return spacing();
    const QWidget* owner = parentWidget();
    const QStyle* style = owner ? owner->style() : nullptr;
    if (!style)
        return 6;
    const int metric = style->pixelMetric(horizontal ? QStyle::PM_LayoutHorizontalSpacing : QStyle::PM_LayoutVerticalSpacing,
                                          nullptr, owner);
    return metric >= 0 ? metric : 6;
}
