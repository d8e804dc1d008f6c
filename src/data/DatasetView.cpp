// Where a Dataset's rows stand: the statement's own order taken by IDs, the rows written since
// put in their places without reading the whole statement again, the rows found by ID, and
// the view (the rows that pass the filter, in the sort's order).
#include "data/Dataset.h"
#include "data/Connection.h"
#include "data/DatasetOrder.h"
#include "data/DatasetSnapshot.h"
#include "data/DatasetValues.h"
#include "data/SqliteStatement.h"
#include "data/SqlIdentifier.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

// Ordering of the in-memory sort: NULL, then numbers, then texts (case-folded), then blobs.
struct SortValue {
    quint8 rank = 0;
    double number = 0;
    QString text;
};

SortValue sortValue(const QVariant& v)
{
    SortValue s;
    if (v.isNull())
        return s;
    if (DatasetValues::isNumber(v)) {
        s.rank = 1;
        s.number = v.toDouble();
    } else if (v.typeId() == QMetaType::QByteArray) {
        s.rank = 3;
    } else {
        s.rank = 2;
        s.text = v.toString().toCaseFolded();
    }
    return s;
}

// The same straight from a cell as read, without a QVariant on the way.
SortValue sortValue(const DatasetSnapshot& data, int row, int column)
{
    SortValue s;
    switch (data.type(row, column)) {
    case DatasetSnapshot::Integer:
        s.rank = 1;
        s.number = double(data.integer(row, column));
        break;
    case DatasetSnapshot::Real:
        s.rank = 1;
        s.number = data.real(row, column);
        break;
    case DatasetSnapshot::Text: {
        const QByteArrayView bytes = data.text(row, column);
        s.rank = 2;
        s.text = QString::fromUtf8(bytes.data(), bytes.size()).toCaseFolded();
        break;
    }
    case DatasetSnapshot::Blob:
        s.rank = 3;
        break;
    default:
        break;
    }
    return s;
}

int compareSortValues(const SortValue& a, const SortValue& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.rank == 1)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    if (a.rank == 2)
        return a.text.compare(b.text);
    return 0;
}

} // namespace

// The order of the statement's rows, by their IDs, without reading the rows themselves;
// false when the rows held are not exactly the statement's.
bool Dataset::takeStatementOrder()
{
    if (!m_data || m_data->idColumn < 0)
        return false;
    SqliteStatement st(m_connection->handle(), QStringLiteral("SELECT %1 FROM (%2)")
                                                   .arg(SqlIdentifier::quoted(m_data->columns[size_t(m_data->idColumn)].name), DatasetValues::withoutSemicolon(m_sql)));
    st.bind(m_params);
    std::unordered_map<qint64, int> handles;
    const int total = storedCount() + m_insertedCount;
    for (int h = 0; h < total; ++h) {
        if (!handleVisible(h))
            continue;
        const Change* c = changeOf(h);
        if (c && c->kind != Change::Kind::Stored)
            return false;
        const QVariant id = handleValue(h, m_data->idColumn);
        if (id.isNull())
            return false;
        handles.emplace(id.toLongLong(), h);
    }
    std::vector<int> order;
    order.reserve(handles.size());
    while (st.step()) {
        const auto it = handles.find(sqlite3_column_int64(st.get(), 0));
        if (it == handles.end())
            return false;
        order.push_back(it->second);
    }
    if (order.size() != handles.size())
        return false;
    m_order = std::move(order);
    m_orderEnd = total;
    m_unplaced.clear();
    return true;
}

// Puts the rows taken since the order was known (m_unplaced) in their places by the
// statement's own ORDER BY, after checking with one seek each that they still belong to the
// statement. False when that cannot be done exactly: an order the dataset cannot follow, a
// row that left the statement, a row whose place among rows of equal keys only SQLite knows,
// or so many rows that reading the whole order is cheaper.
bool Dataset::placeChangedRows()
{
    if (!m_data || m_data->idColumn < 0)
        return false;
    const int total = storedCount() + m_insertedCount;
    if (m_unplaced.size() > 1024 || (m_unplaced.size() > 64 && qint64(m_unplaced.size()) * 8 > total))
        return false;
    const auto keys = DatasetOrder::keysOf(m_connection->handle(), m_sql, *m_data);
    if (!keys)
        return false;

    std::vector<int> moved = m_unplaced;
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    // Rows that leave their old places: the moved ones and every row no longer shown.
    std::vector<char> out(size_t(total), 0);
    for (const int h : moved)
        out[size_t(h)] = 1;
    for (const auto& [h, c] : m_changes)
        if (c.kind == Change::Kind::Deleted || c.kind == Change::Kind::Gone)
            out[size_t(h)] = 1;
    for (int h = storedCount(); h < total; ++h)
        if (!handleVisible(h))
            out[size_t(h)] = 1;

    std::vector<int> placed;
    {
        SqliteStatement member(m_connection->handle(),
                               QStringLiteral("SELECT 1 FROM (%1) WHERE %2 = ?")
                                   .arg(DatasetValues::withoutSemicolon(m_sql), SqlIdentifier::quoted(m_data->columns[size_t(m_data->idColumn)].name)));
        for (const int h : moved) {
            if (!handleVisible(h))
                continue;
            for (const DatasetOrder::Key& key : *keys)
                if (orderCell(h, key.column).kind == DatasetOrder::Cell::Blob)
                    return false;
            QVariantList params = m_params;
            params << handleValue(h, m_data->idColumn);
            sqlite3_reset(member.get());
            member.bind(params);
            if (!member.step())
                return false;
            placed.push_back(h);
        }
    }
    const auto before = [&](int a, int b) { return compareInOrder(a, b, *keys) < 0; };
    std::sort(placed.begin(), placed.end(), before);
    for (std::size_t i = 1; i < placed.size(); ++i)
        if (compareInOrder(placed[i - 1], placed[i], *keys) == 0)
            return false;
    // Merges the placed rows into rows that are in order already; false on a tie.
    const auto merge = [&](const std::vector<int>& rows, const std::vector<int>& adding, std::vector<int>& merged) {
        merged.clear();
        merged.reserve(rows.size() + adding.size());
        auto from = rows.begin();
        for (const int h : adding) {
            const auto at = std::lower_bound(from, rows.end(), h, before);
            if (at != rows.end() && compareInOrder(*at, h, *keys) == 0)
                return false;
            merged.insert(merged.end(), from, at);
            merged.push_back(h);
            from = at;
        }
        merged.insert(merged.end(), from, rows.end());
        return true;
    };

    std::vector<int> staying;
    staying.reserve(size_t(total));
    if (m_order.empty()) {
        for (int h = 0; h < total; ++h)
            if (!out[size_t(h)])
                staying.push_back(h);
    } else {
        for (const int h : m_order)
            if (!out[size_t(h)])
                staying.push_back(h);
        for (int h = m_orderEnd; h < total; ++h)
            if (!out[size_t(h)])
                staying.push_back(h);
    }
    std::vector<int> order;
    if (!merge(staying, placed, order))
        return false;

    // The view, when it shows the statement's order: the rows shown stay where they are, the
    // placed rows that pass the filter join them.
    const int currentHandle = m_current >= 0 && m_current < rowCount() ? m_view[size_t(m_current)] : -1;
    const int oldRow = m_current;
    std::vector<int> view;
    if (m_sort.empty()) {
        std::vector<int> shown;
        shown.reserve(m_view.size());
        for (const int h : m_view)
            if (!out[size_t(h)])
                shown.push_back(h);
        std::vector<int> joining;
        for (const int h : placed)
            if (!m_filter || m_filter(RowView(*this, h)))
                joining.push_back(h);
        if (!merge(shown, joining, view))
            return false;
    }

    emit aboutToReset();
    m_order = std::move(order);
    m_orderEnd = total;
    m_unplaced.clear();
    if (!m_sort.empty()) {
        rebuildView(currentHandle, oldRow);
        return true;
    }
    m_view = std::move(view);
    keepCurrent(currentHandle, oldRow);
    return true;
}

DatasetOrder::Cell Dataset::orderCell(int handle, int column) const
{
    DatasetOrder::Cell cell;
    if (const Change* c = changeOf(handle)) {
        const QVariant& v = c->values[size_t(column)];
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            cell.kind = v.isNull() ? DatasetOrder::Cell::Null : DatasetOrder::Cell::Integer;
            cell.integer = v.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            cell.kind = v.isNull() ? DatasetOrder::Cell::Null : DatasetOrder::Cell::Real;
            cell.real = v.toDouble();
            break;
        case QMetaType::QByteArray:
            cell.kind = v.isNull() ? DatasetOrder::Cell::Null : DatasetOrder::Cell::Blob;
            break;
        default: {
            if (v.isNull())
                break;
            cell.kind = DatasetOrder::Cell::Text;
            // A text that is not valid UTF-8 is compared by the bytes stored.
            const auto raw = c->rawBase.find(column);
            cell.text = raw != c->rawBase.end() && c->base.size() > size_t(column) && DatasetValues::sameValue(c->base[size_t(column)], v)
                ? raw->second
                : v.toString().toUtf8();
            break;
        }
        }
        return cell;
    }
    switch (m_data->type(handle, column)) {
    case DatasetSnapshot::Integer:
        cell.kind = DatasetOrder::Cell::Integer;
        cell.integer = m_data->integer(handle, column);
        break;
    case DatasetSnapshot::Real:
        cell.kind = DatasetOrder::Cell::Real;
        cell.real = m_data->real(handle, column);
        break;
    case DatasetSnapshot::Text:
        cell.kind = DatasetOrder::Cell::Text;
        cell.text = m_data->text(handle, column).toByteArray();
        break;
    case DatasetSnapshot::Blob:
        cell.kind = DatasetOrder::Cell::Blob;
        break;
    default:
        break;
    }
    return cell;
}

int Dataset::compareInOrder(int a, int b, const std::vector<DatasetOrder::Key>& keys) const
{
    for (const DatasetOrder::Key& key : keys) {
        const int r = DatasetOrder::compare(orderCell(a, key.column), orderCell(b, key.column));
        if (r != 0)
            return key.descending ? -r : r;
    }
    return 0;
}

// The stored row (a handle below storedCount) that the snapshot holds under this ID; -1 when
// there is none. With `index`, the rows' index by ID is made first where there is none yet
// (worth it where rows are looked up again and again, as after every save); else a missing
// index means one pass over the IDs.
int Dataset::storedHandleOfId(qint64 id, bool index) const
{
    const int idCol = m_data->idColumn;
    if (m_byIdOf != m_data.get() && !index) {
        for (int h = 0; h < storedCount(); ++h)
            if (m_data->type(h, idCol) == DatasetSnapshot::Integer && m_data->integer(h, idCol) == id)
                return h;
        return -1;
    }
    if (m_byIdOf != m_data.get()) {
        m_byId.clear();
        m_byId.reserve(size_t(storedCount()));
        for (int h = 0; h < storedCount(); ++h)
            if (m_data->type(h, idCol) == DatasetSnapshot::Integer)
                m_byId.push_back(h);
        const auto byId = [&](int a, int b) { return m_data->integer(a, idCol) < m_data->integer(b, idCol); };
        if (!std::is_sorted(m_byId.begin(), m_byId.end(), byId))
            std::sort(m_byId.begin(), m_byId.end(), byId);
        m_byIdOf = m_data.get();
    }
    const auto it = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                                     [&](int h, qint64 wanted) { return m_data->integer(h, idCol) < wanted; });
    return it != m_byId.end() && m_data->integer(*it, idCol) == id ? *it : -1;
}

// The row held under this ID, a shown one first: a stored row, else a row inserted since the
// rows were read; -1 when there is none.
int Dataset::handleOfId(qint64 id, bool index) const
{
    const int stored = storedHandleOfId(id, index);
    if (stored >= 0 && handleVisible(stored))
        return stored;
    const int idCol = m_data->idColumn;
    const int total = storedCount() + m_insertedCount;
    for (int h = storedCount(); h < total; ++h) {
        const Change* c = changeOf(h);
        if (c && handleVisible(h) && c->values[size_t(idCol)].toLongLong() == id)
            return h;
    }
    return stored;
}

std::vector<int> Dataset::naturalOrder() const
{
    const int total = storedCount() + m_insertedCount;
    std::vector<int> order;
    order.reserve(size_t(total));
    if (m_order.empty()) {
        for (int h = 0; h < total; ++h)
            order.push_back(h);
        return order;
    }
    order = m_order;
    for (int h = m_orderEnd; h < total; ++h)
        order.push_back(h);
    return order;
}

// --- view -------------------------------------------------------------------------------

void Dataset::setFilter(Filter filter)
{
    changeView([&] { m_filter = std::move(filter); });
}

void Dataset::setSort(std::vector<SortKey> keys)
{
    for (const SortKey& k : keys)
        column(k.column);
    changeView([&] { m_sort = std::move(keys); });
}

// A new filter or sort: announced as a move of the current row, which stays on its row when
// that row is still in the view.
void Dataset::changeView(const std::function<void()>& change)
{
    emit currentRowAboutToChange();
    const int currentHandle = m_current >= 0 && m_current < rowCount() ? m_view[size_t(m_current)] : -1;
    change();
    emit aboutToReset();
    rebuildView(currentHandle, 0);
    emit reset();
    emit currentRowChanged(m_current);
}

// Recomputes the rows that pass the filter, in sort order; the current row stays on
// keepHandle when it is still there, otherwise it goes to fallbackRow (within the view).
void Dataset::rebuildView(int keepHandle, int fallbackRow)
{
    m_view.clear();
    if (!m_data) {
        m_current = -1;
        return;
    }
    m_view.reserve(size_t(storedCount() + m_insertedCount));
    for (const int h : naturalOrder()) {
        if (handleVisible(h) && (!m_filter || m_filter(RowView(*this, h))))
            m_view.push_back(h);
    }
    if (!m_sort.empty() && m_view.size() > 1) {
        const size_t n = m_view.size();
        std::vector<std::vector<SortValue>> keys;
        std::vector<bool> descending;
        // Rows read by blocks: the sort columns of every row are read in one pass instead.
        std::vector<int> sortColumns;
        for (const SortKey& k : m_sort) {
            if (columnIndex(k.column) >= 0) {
                sortColumns.push_back(columnIndex(k.column));
                descending.push_back(k.order == Qt::DescendingOrder);
            }
        }
        std::shared_ptr<const DatasetSnapshot> narrow = m_data->isPaged() ? m_data->columnsOfEveryRow(sortColumns) : nullptr;
        for (size_t k = 0; k < sortColumns.size(); ++k) {
            const int c = sortColumns[k];
            const DatasetSnapshot& cells = narrow ? *narrow : *m_data;
            const int at = narrow ? int(k) : c;
            std::vector<SortValue> values(n);
            for (size_t i = 0; i < n; ++i) {
                const int h = m_view[i];
                values[i] = changeOf(h) ? sortValue(handleValue(h, c)) : sortValue(cells, h, at);
            }
            keys.push_back(std::move(values));
        }
        std::vector<int> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (size_t k = 0; k < keys.size(); ++k) {
                const int r = compareSortValues(keys[k][size_t(a)], keys[k][size_t(b)]);
                if (r != 0)
                    return descending[k] ? r > 0 : r < 0;
            }
            return false;
        });
        std::vector<int> sorted(n);
        for (size_t i = 0; i < n; ++i)
            sorted[i] = m_view[size_t(order[i])];
        m_view.swap(sorted);
    }
    keepCurrent(keepHandle, fallbackRow);
}

// The current row stays on keepHandle when the view still shows it, otherwise it goes to
// fallbackRow (within the view).
void Dataset::keepCurrent(int keepHandle, int fallbackRow)
{
    m_current = -1;
    if (keepHandle >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), keepHandle);
        if (it != m_view.end())
            m_current = int(it - m_view.begin());
    }
    if (m_current < 0 && !m_view.empty())
        m_current = std::clamp(fallbackRow, 0, rowCount() - 1);
}
