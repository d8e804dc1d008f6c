/*
 * Keeps each column's sort direction for grid titles, plus one process-wide record of the last
 * sorted column so that a click in any grid can clear the image left in another. The destructor
 * resets that record when it points at this grid, so it never points at a destroyed one.
 */
#include "pages/record/TitleSort.h"

namespace {

// SortColumn: the column sorted last, in whichever grid.
struct SortColumn {
    TitleSort* grid = nullptr;
    int column = -1;
};

SortColumn& sortColumn()
{
    static SortColumn current;
    return current;
}

} // namespace

TitleSort::~TitleSort()
{
    if (sortColumn().grid == this)
        sortColumn() = SortColumn();
}

bool TitleSort::sortableType(const QString& declaredType, bool isBlob)
{
    if (isBlob)
        return false;
    const QString t = declaredType.toUpper();
    return !t.contains(QLatin1String("BLOB")) && !t.contains(QLatin1String("TEXT"))
        && !t.contains(QLatin1String("MEMO")) && !t.contains(QLatin1String("CLOB"));
}

std::optional<Qt::SortOrder> TitleSort::click(int column, bool hasRows, bool sortable)
{
    if (!hasRows || !sortable)
        return std::nullopt;
    // The tag starts at 0, and each click flips all its bits. The first click gives ~0 (low byte
    // 0xFF, ascending) and the second gives 0 (descending).
    const int tag = ~m_tag.value(column, 0);
    m_tag.insert(column, tag);
    const bool descending = (tag & 0xFF) == 0;
    setImage(column, descending ? 1 : 0);

    SortColumn& last = sortColumn();
    // Clicking the same column again keeps its image. Any other previously sorted column, here or
    // in another grid, loses its image.
    if (last.grid && (last.grid != this || last.column != column))
        last.grid->setImage(last.column, -1);
    last = {this, column};
    return descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

void TitleSort::setImage(int column, int image)
{
    if (image < 0)
        m_image.remove(column);
    else
        m_image.insert(column, image);
    if (m_imageChanged)
        m_imageChanged(column);
}
