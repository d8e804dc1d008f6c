#pragma once
// Sorting a grid by a click on a column title. Each column keeps a tag that every click
// inverts: the first click on a column sorts ascending (title image 0), the next descending
// (image 1), and so on. One SortColumn is shared by all grids: clicking a column clears the
// image of the column clicked before (in this grid or another). Nothing sorts when the grid
// has no row or the column holds a blob or memo.
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class TitleSort {
public:
    TitleSort() = default;
    ~TitleSort();
    TitleSort(const TitleSort&) = delete;
    TitleSort& operator=(const TitleSort&) = delete;

    // Called with a column whose image changed.
    void setImageChanged(std::function<void(int column)> callback) { m_imageChanged = std::move(callback); }

    // A title click: the order to sort by, or nothing when this click does not sort.
    std::optional<Qt::SortOrder> click(int column, bool hasRows, bool sortable);

    // The title image of a column: -1 none, 0 ascending, 1 descending.
    int image(int column) const { return m_image.value(column, -1); }

    // Whether a column of this declared type can be sorted (not a blob, memo or wide memo).
    static bool sortableType(const QString& declaredType, bool isBlob);

private:
    void setImage(int column, int image);

    QHash<int, int> m_tag;
    QHash<int, int> m_image;
    std::function<void(int)> m_imageChanged;
};
