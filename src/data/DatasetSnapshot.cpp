#include "data/DatasetSnapshot.h"
#include "data/AppError.h"
#include "data/DatasetPages.h"
#include "data/SqlIdentifier.h"
#include "data/SqliteStatement.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>

BlobStamp BlobStamp::of(QByteArrayView bytes)
{
    return {quint64(bytes.size()), quint64(qHash(bytes, 0))};
}

class DatasetSnapshot::ColumnStore {
public:
    // What the column's rows hold; Empty while every row so far was NULL.
    enum class Kind : quint8 { Empty, Integer, Real, Text, Blob, Mixed };

    Kind kind = Kind::Empty;
    int width = 1;                // Integer: bytes per value (1, 2, 4 or 8)
    PodArray<quint64> nulls;   // bit set: the row is NULL
    PodArray<unsigned char> ints;
    PodArray<double> reals;
    PodArray<quint32> texts;   // offsets into the shared text buffer
    PodArray<BlobStamp> blobs; // Blob: one per row; Mixed: indexed by the payload
    PodArray<quint8> types;    // Mixed: the cell type of every row
    PodArray<qint64> payload;  // Mixed: integer, double bits, text offset or blob index

    bool isNull(int row) const { return (nulls[size_t(row) >> 6] >> (row & 63)) & 1; }

    qint64 intAt(int row) const
    {
        const unsigned char* p = ints.data() + size_t(row) * size_t(width);
        switch (width) {
        case 1:
            return qint8(*p);
        case 2: {
            qint16 v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 4: {
            qint32 v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default: {
            qint64 v;
            std::memcpy(&v, p, 8);
            return v;
        }
        }
    }

    std::size_t bytes() const
    {
        return nulls.bytes() + ints.bytes() + reals.bytes() + texts.bytes() + blobs.bytes() + types.bytes()
            + payload.bytes();
    }

    void shrink()
    {
        nulls.shrink();
        ints.shrink();
        reals.shrink();
        texts.shrink();
        blobs.shrink();
        types.shrink();
        payload.shrink();
    }
};

namespace {

using Store = DatasetSnapshot::ColumnStore;

int widthFor(qint64 v)
{
    if (v >= std::numeric_limits<qint8>::min() && v <= std::numeric_limits<qint8>::max())
        return 1;
    if (v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max())
        return 2;
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        return 4;
    return 8;
}

void putInt(unsigned char* p, int width, qint64 v)
{
    switch (width) {
    case 1: {
        const qint8 x = qint8(v);
        std::memcpy(p, &x, 1);
        break;
    }
    case 2: {
        const qint16 x = qint16(v);
        std::memcpy(p, &x, 2);
        break;
    }
    case 4: {
        const qint32 x = qint32(v);
        std::memcpy(p, &x, 4);
        break;
    }
    default:
        std::memcpy(p, &v, 8);
    }
}

std::size_t readLength(const char* p, std::size_t& length)
{
    length = 0;
    std::size_t used = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(p[used++]);
        length |= std::size_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return used;
    }
}

} // namespace

// Fills a snapshot row by row. Texts up to kInternLength bytes go through a small cache per
// column, so that the values a column repeats (vehicle names, fuel types, dates) are stored
// once in the shared buffer.
class SnapshotReader {
public:
    explicit SnapshotReader(DatasetSnapshot& snap)
        : m_snap(snap), m_caches(snap.columns.size()), m_staged(std::size_t(kBatch) * snap.columns.size())
    {
    }

    // Rows are taken in batches into a small buffer that stays in the processor's cache, and
    // then column by column into the columns' arrays: filling dozens of large arrays a cell
    // at a time would spread every row's writes over as many places in memory.
    // blobLength gives the length of a column read by its length (-1 for NULL).
    void addRow(sqlite3_stmt* s, const std::function<qint64(int column)>& blobLength = {})
    {
        const int n = int(m_snap.m_stores.size());
        Staged* out = m_staged.data() + m_stagedRows;
        for (int c = 0; c < n; ++c, out += kBatch) {
            int type = sqlite3_column_type(s, c);
            const bool byLength = m_snap.columns[size_t(c)].byLength;
            qint64 length = -1;
            if (byLength)
                type = (length = blobLength(c)) < 0 ? SQLITE_NULL : SQLITE_BLOB;
            else if (type != SQLITE_NULL && m_snap.columns[size_t(c)].blob)
                type = SQLITE_BLOB;
            switch (type) {
            case SQLITE_NULL:
                out->type = DatasetSnapshot::Null;
                out->value = 0;
                break;
            case SQLITE_INTEGER:
                out->type = DatasetSnapshot::Integer;
                out->value = sqlite3_column_int64(s, c);
                break;
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(s, c);
                out->type = DatasetSnapshot::Real;
                std::memcpy(&out->value, &d, sizeof d);
                break;
            }
            case SQLITE_BLOB: {
                out->type = DatasetSnapshot::Blob;
                out->value = qint64(m_stagedBlobs.size());
                if (byLength) {
                    m_stagedBlobs.push_back({quint64(length), 0});
                    break;
                }
                const auto* data = static_cast<const char*>(sqlite3_column_blob(s, c));
                const int size = sqlite3_column_bytes(s, c);
                m_stagedBlobs.push_back(BlobStamp::of(QByteArrayView(data, size)));
                break;
            }
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                const int size = sqlite3_column_bytes(s, c);
                out->type = DatasetSnapshot::Text;
                out->value = qint64(textOffset(size_t(c), text, size_t(size)));
                break;
            }
            }
        }
        if (++m_stagedRows == kBatch)
            flush();
    }

    void flush()
    {
        const int n = int(m_snap.m_stores.size());
        const int first = m_snap.rows;
        const std::size_t words = std::size_t(first + m_stagedRows + 63) >> 6;
        for (int c = 0; c < n; ++c) {
            Store& store = m_snap.m_stores[size_t(c)];
            store.nulls.resize(words);
            if (flushPlain(store, c, first))
                continue;
            const Staged* cell = m_staged.data() + std::size_t(c) * kBatch;
            for (int r = 0; r < m_stagedRows; ++r, ++cell) {
                const int row = first + r;
                if (cell->type == DatasetSnapshot::Null) {
                    store.nulls[size_t(row) >> 6] |= quint64(1) << (row & 63);
                    if (store.kind != Store::Kind::Empty)
                        addSlot(store, DatasetSnapshot::Null, 0);
                } else if (cell->type == DatasetSnapshot::Blob) {
                    addValue(store, row, DatasetSnapshot::Blob, qint64(store.blobs.size()),
                             m_stagedBlobs[size_t(cell->value)]);
                } else {
                    addValue(store, row, DatasetSnapshot::CellType(cell->type), cell->value);
                }
            }
        }
        m_snap.rows += m_stagedRows;
        m_stagedRows = 0;
        m_stagedBlobs.clear();
    }

    void finish()
    {
        flush();
        for (Store& store : m_snap.m_stores)
            store.shrink();
        m_snap.m_texts.shrink();
    }

private:
    struct Staged {
        qint64 value; // integer, double bits, text offset, or index into m_stagedBlobs
        quint8 type;
    };
    static constexpr int kBatch = 128;
    static constexpr std::size_t kInternLength = 64;
    static constexpr std::size_t kCacheSlots = 1024;

    // The usual batch of a column: NULLs and values of the column's own kind (or of one kind
    // in a column that had none yet), written straight into its array. False for a batch
    // that needs the general path (blobs, a change of kind).
    bool flushPlain(Store& store, int c, int firstRow)
    {
        const int rows = m_stagedRows;
        const Staged* const column = m_staged.data() + std::size_t(c) * kBatch;
        unsigned seen = 0;
        qint64 lowest = 0;
        qint64 highest = 0;
        const Staged* cell = column;
        for (int r = 0; r < rows; ++r, ++cell) {
            seen |= 1u << cell->type;
            lowest = std::min(lowest, cell->value);
            highest = std::max(highest, cell->value);
        }
        const unsigned values = seen & ~(1u << DatasetSnapshot::Null);
        if (values != 0 && (values & (values - 1)) != 0)
            return false; // two kinds
        Store::Kind kind = store.kind;
        if (values != 0) {
            const auto type = DatasetSnapshot::CellType(std::countr_zero(values));
            if (type == DatasetSnapshot::Blob || (kind != Store::Kind::Empty && kind != kindOf(type)))
                return false;
            kind = kindOf(type);
        }
        if (kind == Store::Kind::Empty || kind == Store::Kind::Blob || kind == Store::Kind::Mixed) {
            if (values != 0 || kind != Store::Kind::Empty)
                return false;
        }
        store.kind = kind;
        cell = column;
        switch (kind) {
        case Store::Kind::Integer: {
            const int width = std::max(widthFor(lowest), widthFor(highest));
            if (width > store.width)
                widen(store, width);
            store.ints.resize(std::size_t(firstRow) * std::size_t(store.width)); // rows before: NULL
            unsigned char* out = store.ints.extend(std::size_t(rows) * std::size_t(store.width));
            for (int r = 0; r < rows; ++r, ++cell, out += store.width)
                putInt(out, store.width, cell->value);
            break;
        }
        case Store::Kind::Real: {
            store.reals.resize(std::size_t(firstRow));
            double* out = store.reals.extend(std::size_t(rows));
            for (int r = 0; r < rows; ++r, ++cell, ++out)
                std::memcpy(out, &cell->value, sizeof(double)); // a NULL's 0 bits are 0.0
            break;
        }
        case Store::Kind::Text: {
            store.texts.resize(std::size_t(firstRow));
            quint32* out = store.texts.extend(std::size_t(rows));
            for (int r = 0; r < rows; ++r, ++cell, ++out)
                *out = quint32(cell->value);
            break;
        }
        default:
            break;
        }
        if (seen & (1u << DatasetSnapshot::Null)) {
            cell = column;
            for (int r = 0; r < rows; ++r, ++cell) {
                if (cell->type == DatasetSnapshot::Null) {
                    const int row = firstRow + r;
                    store.nulls[size_t(row) >> 6] |= quint64(1) << (row & 63);
                }
            }
        }
        return true;
    }

    static Store::Kind kindOf(DatasetSnapshot::CellType type)
    {
        switch (type) {
        case DatasetSnapshot::Integer:
            return Store::Kind::Integer;
        case DatasetSnapshot::Real:
            return Store::Kind::Real;
        case DatasetSnapshot::Text:
            return Store::Kind::Text;
        default:
            return Store::Kind::Blob;
        }
    }

    // A non-NULL value of row: the column takes the kind of its first value and turns to
    // mixed storage when a row brings another one.
    void addValue(Store& store, int row, DatasetSnapshot::CellType type, qint64 value, BlobStamp stamp = {})
    {
        const Store::Kind kind = kindOf(type);
        if (store.kind == Store::Kind::Empty) {
            store.kind = kind;
            for (int r = 0; r < row; ++r)
                addSlot(store, DatasetSnapshot::Null, 0);
        } else if (store.kind != kind && store.kind != Store::Kind::Mixed) {
            toMixed(store, row);
        }
        if (type == DatasetSnapshot::Blob)
            store.blobs.push_back(stamp);
        if (store.kind == Store::Kind::Blob)
            return;
        addSlot(store, type, value);
    }

    // Appends one row's slot to the column's arrays (a NULL row takes a zero slot).
    static void addSlot(Store& store, DatasetSnapshot::CellType type, qint64 value)
    {
        switch (store.kind) {
        case Store::Kind::Integer: {
            const int width = widthFor(value);
            if (width > store.width)
                widen(store, width);
            const std::size_t at = store.ints.size();
            store.ints.resize(at + size_t(store.width));
            putInt(store.ints.data() + at, store.width, value);
            break;
        }
        case Store::Kind::Real: {
            double d;
            std::memcpy(&d, &value, sizeof d);
            store.reals.push_back(type == DatasetSnapshot::Null ? 0.0 : d);
            break;
        }
        case Store::Kind::Text:
            store.texts.push_back(quint32(value));
            break;
        case Store::Kind::Blob:
            if (type == DatasetSnapshot::Null)
                store.blobs.push_back({});
            break;
        case Store::Kind::Mixed:
            store.types.push_back(type);
            store.payload.push_back(value);
            break;
        case Store::Kind::Empty:
            break;
        }
    }

    static void widen(Store& store, int width)
    {
        const std::size_t n = store.ints.size() / size_t(store.width);
        PodArray<unsigned char> wider;
        wider.resize(n * size_t(width));
        for (std::size_t r = 0; r < n; ++r)
            putInt(wider.data() + r * size_t(width), width, store.intAt(int(r)));
        store.ints.swap(wider);
        store.width = width;
    }

    // Rows 0 .. rows-1 move to a type and a payload each.
    static void toMixed(Store& store, int rows)
    {
        PodArray<quint8> types;
        PodArray<qint64> payload;
        types.resize(size_t(rows)); // Null is 0
        payload.resize(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            if (store.isNull(r))
                continue;
            switch (store.kind) {
            case Store::Kind::Integer:
                types[size_t(r)] = DatasetSnapshot::Integer;
                payload[size_t(r)] = store.intAt(r);
                break;
            case Store::Kind::Real:
                types[size_t(r)] = DatasetSnapshot::Real;
                std::memcpy(&payload[size_t(r)], &store.reals[size_t(r)], sizeof(double));
                break;
            case Store::Kind::Text:
                types[size_t(r)] = DatasetSnapshot::Text;
                payload[size_t(r)] = store.texts[size_t(r)];
                break;
            default:
                types[size_t(r)] = DatasetSnapshot::Blob;
                payload[size_t(r)] = r; // the blob stamps stay where they are
                break;
            }
        }
        store.ints = PodArray<unsigned char>();
        store.reals = PodArray<double>();
        store.texts = PodArray<quint32>();
        store.width = 1;
        store.types.swap(types);
        store.payload.swap(payload);
        store.kind = Store::Kind::Mixed;
    }

    quint32 appendText(const char* text, std::size_t size)
    {
        PodArray<char>& buffer = m_snap.m_texts;
        const std::size_t offset = buffer.size();
        if (offset + size + 10 > std::numeric_limits<quint32>::max())
            throw databaseError(QStringLiteral("The texts of the statement do not fit in memory"));
        std::size_t length = size;
        do {
            const auto byte = static_cast<unsigned char>(length & 0x7f);
            length >>= 7;
            buffer.push_back(char(length ? byte | 0x80 : byte));
        } while (length);
        buffer.append(text, size);
        return quint32(offset);
    }

    quint32 textOffset(std::size_t column, const char* text, std::size_t size)
    {
        if (size > kInternLength)
            return appendText(text, size);
        // A quick hash of the length and up to three 8-byte words (start, middle, end).
        quint64 a = 0;
        quint64 b = 0;
        quint64 m = 0;
        if (size >= 8) {
            std::memcpy(&a, text, 8);
            std::memcpy(&m, text + (size - 8) / 2, 8);
            std::memcpy(&b, text + size - 8, 8);
        } else {
            std::memcpy(&a, text, size);
        }
        quint64 h = a ^ (m * 0xC2B2AE3D27D4EB4Full) ^ (b * 0x165667B19E3779F9ull) ^ size;
        // Every input bit reaches the slot bits.
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        const auto hash = quint32(h);
        std::vector<CacheSlot>& cache = m_caches[column];
        if (cache.empty())
            cache.resize(kCacheSlots);
        CacheSlot& slot = cache[hash & (kCacheSlots - 1)];
        // The slot's own hash turns most other texts away without a look at the buffer, where
        // an old text is seldom in the processor's cache any more.
        if (slot.offset && slot.hash == (hash >> 10)) {
            const char* stored = m_snap.m_texts.data() + (slot.offset - 1);
            std::size_t length;
            const std::size_t head = readLength(stored, length);
            if (length == size && std::memcmp(stored + head, text, size) == 0)
                return slot.offset - 1;
        }
        const quint32 offset = appendText(text, size);
        slot = {offset + 1, hash >> 10};
        return offset;
    }

    // A text met before in a column: its offset + 1 (0: none yet) and the upper bits of its hash.
    struct CacheSlot {
        quint32 offset = 0;
        quint32 hash = 0;
    };

    DatasetSnapshot& m_snap;
    std::vector<std::vector<CacheSlot>> m_caches; // per column, made on the first text
    std::vector<Staged> m_staged;               // kBatch rows, column by column
    int m_stagedRows = 0;
    std::vector<BlobStamp> m_stagedBlobs;
};

DatasetSnapshot::DatasetSnapshot() = default;
DatasetSnapshot::~DatasetSnapshot() = default;

namespace {

using SqlIdentifier::quoted;

// The statement as a common table expression whose columns are named by their place, read
// with NULL in place of the blob columns. SQLite folds the expression into the outer query
// (also where the statement sorts), so the blobs' pages are not read.
QString withoutBlobs(const QString& sql, const std::vector<DatasetSnapshot::Column>& columns)
{
    QStringList names;
    QStringList select;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const QString name = QStringLiteral("c%1").arg(c);
        names << name;
        select << (columns[c].blob && !columns[c].origin.isEmpty() ? QStringLiteral("NULL") : name);
    }
    QString body = sql.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body = body.chopped(1).trimmed();
    return QStringLiteral("WITH dataset_rows(%1) AS (\n%2\n) SELECT %3 FROM dataset_rows")
        .arg(names.join(QLatin1Char(',')), body, select.join(QLatin1Char(',')));
}

// The lengths of the blobs of every row of a table by ID, as SQLite's length() takes them
// from the records without reading the blobs' pages (-1 for NULL).
class BlobLengths {
public:
    BlobLengths(sqlite3* db, const QString& table, const QString& id, const std::vector<QString>& columns)
        : m_width(columns.size())
    {
        QStringList select{quoted(id)};
        for (const QString& c : columns)
            select << QStringLiteral("length(%1)").arg(quoted(c));
        SqliteStatement st(db, QStringLiteral("SELECT %1 FROM %2").arg(select.join(QLatin1Char(',')), quoted(table)));
        while (st.step()) {
            m_rows.emplace(sqlite3_column_int64(st.get(), 0), m_lengths.size());
            for (std::size_t i = 0; i < m_width; ++i)
                m_lengths.push_back(sqlite3_column_type(st.get(), int(i) + 1) == SQLITE_NULL
                                        ? -1
                                        : sqlite3_column_int64(st.get(), int(i) + 1));
        }
    }
    // The length of blob column `which` (in the order given) of the row with this ID.
    qint64 of(qint64 id, std::size_t which) const
    {
        const auto it = m_rows.find(id);
        return it == m_rows.end() ? -1 : m_lengths[it->second + which];
    }

private:
    std::size_t m_width;
    std::unordered_map<qint64, std::size_t> m_rows;
    std::vector<qint64> m_lengths;
};

} // namespace

std::shared_ptr<DatasetSnapshot> DatasetSnapshot::describe(sqlite3_stmt* s)
{
    const int n = sqlite3_column_count(s);
    std::shared_ptr<DatasetSnapshot> snap(new DatasetSnapshot);
    snap->columns.resize(size_t(n));
    snap->m_stores.resize(size_t(n));
    QString table;
    bool oneTable = true;
    for (int c = 0; c < n; ++c) {
        Column& col = snap->columns[size_t(c)];
        col.name = QString::fromUtf8(sqlite3_column_name(s, c));
        col.type = QString::fromUtf8(sqlite3_column_decltype(s, c)).toUpper();
        col.origin = QString::fromUtf8(sqlite3_column_origin_name(s, c));
        col.blob = col.type.contains(QLatin1String("BLOB"));
        const QString t = QString::fromUtf8(sqlite3_column_table_name(s, c));
        if (!t.isEmpty()) {
            if (table.isEmpty())
                table = t;
            else if (table.compare(t, Qt::CaseInsensitive) != 0)
                oneTable = false;
        }
        snap->byName.insert(col.name.toUpper(), c);
        if (!col.origin.isEmpty() && col.origin.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            snap->idColumn = c;
    }
    if (oneTable)
        snap->table = table;
    return snap;
}

std::shared_ptr<DatasetSnapshot> DatasetSnapshot::readRows(sqlite3_stmt* s, const std::vector<Column>& columns,
                                                           const std::function<qint64(int column)>& blobLength,
                                                           const std::function<void(int row)>& rowRead)
{
    std::shared_ptr<DatasetSnapshot> snap(new DatasetSnapshot);
    snap->columns = columns;
    snap->m_stores.resize(columns.size());
    SnapshotReader reader(*snap);
    int row = 0;
    for (int rc; (rc = sqlite3_step(s)) != SQLITE_DONE; ++row) {
        if (rc != SQLITE_ROW)
            throw sqliteError(sqlite3_db_handle(s));
        reader.addRow(s, blobLength);
        if (rowRead)
            rowRead(row);
    }
    reader.finish();
    return snap;
}

std::shared_ptr<const DatasetSnapshot> DatasetSnapshot::read(sqlite3* db, const QString& sql, const QVariantList& params)
{
    SqliteStatement st(db, sql);
    sqlite3_stmt* s = st.get();
    const int n = sqlite3_column_count(s);
    if (n == 0)
        throw databaseError(QStringLiteral("The statement returns no rows: %1").arg(sql));
    if (!sqlite3_stmt_readonly(s))
        throw databaseError(QStringLiteral("A dataset only reads; the statement writes: %1").arg(sql));

    std::shared_ptr<DatasetSnapshot> snap = describe(s);

    // The names, types and origins are those of the statement as given. Where the rows come
    // from one table with an ID, its blob columns are read as NULL and their lengths by a
    // second statement over the table, run while the first holds its read of the database,
    // so both see the same rows; else the blobs are read as the statement gives them.
    std::vector<int> blobColumns;
    std::vector<QString> blobOrigins;
    for (int c = 0; c < n; ++c) {
        const Column& col = snap->columns[size_t(c)];
        if (col.blob && !col.origin.isEmpty()) {
            blobColumns.push_back(c);
            blobOrigins.push_back(col.origin);
        }
    }
    std::optional<SqliteStatement> byLength;
    if (!blobColumns.empty() && !snap->table.isEmpty() && snap->idColumn >= 0) {
        try {
            byLength.emplace(db, withoutBlobs(sql, snap->columns));
        } catch (const AppError&) {
            byLength.reset();
        }
        if (byLength && sqlite3_column_count(byLength->get()) != n)
            byLength.reset();
    }
    SqliteStatement& rows = byLength ? *byLength : st;
    rows.bind(params);
    std::function<qint64(int)> blobLength;
    std::optional<BlobLengths> lengths;
    if (byLength) {
        for (const int c : blobColumns)
            snap->columns[size_t(c)].byLength = true;
        blobLength = [&](int column) {
            // Read once the first row holds the statement's read of the database.
            if (!lengths)
                lengths.emplace(db, snap->table, snap->columns[size_t(snap->idColumn)].origin, blobOrigins);
            const auto which = std::find(blobColumns.begin(), blobColumns.end(), column);
            return which == blobColumns.end()
                ? qint64(-1)
                : lengths->of(sqlite3_column_int64(rows.get(), snap->idColumn), std::size_t(which - blobColumns.begin()));
        };
    }
    std::shared_ptr<DatasetSnapshot> read = readRows(rows.get(), snap->columns, blobLength);
    read->byName = std::move(snap->byName);
    read->table = std::move(snap->table);
    read->idColumn = snap->idColumn;
    return read;
}

DatasetSnapshot::CellType DatasetSnapshot::type(int row, int column) const
{
    if (m_pages) {
        if (column == idColumn)
            return Integer;
        const Pages::Place at = m_pages->place(row);
        return at.row < 0 ? Null : at.rows->type(at.row, column);
    }
    const ColumnStore& store = m_stores[size_t(column)];
    if (store.isNull(row))
        return Null;
    switch (store.kind) {
    case ColumnStore::Kind::Integer:
        return Integer;
    case ColumnStore::Kind::Real:
        return Real;
    case ColumnStore::Kind::Text:
        return Text;
    case ColumnStore::Kind::Blob:
        return Blob;
    case ColumnStore::Kind::Mixed:
        return CellType(store.types[size_t(row)]);
    default:
        return Null;
    }
}

qint64 DatasetSnapshot::integer(int row, int column) const
{
    if (m_pages) {
        if (column == idColumn)
            return m_pages->ids[size_t(row)];
        const Pages::Place at = m_pages->place(row);
        return at.rows->integer(at.row, column);
    }
    const ColumnStore& store = m_stores[size_t(column)];
    return store.kind == ColumnStore::Kind::Mixed ? store.payload[size_t(row)] : store.intAt(row);
}

double DatasetSnapshot::real(int row, int column) const
{
    if (m_pages) {
        const Pages::Place at = m_pages->place(row);
        return at.rows->real(at.row, column);
    }
    const ColumnStore& store = m_stores[size_t(column)];
    if (store.kind != ColumnStore::Kind::Mixed)
        return store.reals[size_t(row)];
    double d;
    std::memcpy(&d, &store.payload[size_t(row)], sizeof d);
    return d;
}

QByteArrayView DatasetSnapshot::text(int row, int column) const
{
    if (m_pages) {
        const Pages::Place at = m_pages->place(row);
        return at.rows->text(at.row, column);
    }
    const ColumnStore& store = m_stores[size_t(column)];
    const std::size_t offset =
        store.kind == ColumnStore::Kind::Mixed ? std::size_t(store.payload[size_t(row)]) : store.texts[size_t(row)];
    const char* p = m_texts.data() + offset;
    std::size_t length;
    const std::size_t head = readLength(p, length);
    return QByteArrayView(p + head, qsizetype(length));
}

BlobStamp DatasetSnapshot::blob(int row, int column) const
{
    if (m_pages) {
        const Pages::Place at = m_pages->place(row);
        return at.rows->blob(at.row, column);
    }
    const ColumnStore& store = m_stores[size_t(column)];
    return store.blobs[store.kind == ColumnStore::Kind::Mixed ? size_t(store.payload[size_t(row)]) : size_t(row)];
}

QVariant DatasetSnapshot::value(int row, int column) const
{
    switch (type(row, column)) {
    case Integer:
        return qlonglong(integer(row, column));
    case Real:
        return real(row, column);
    case Text: {
        const QByteArrayView bytes = text(row, column);
        return QString::fromUtf8(bytes.data(), bytes.size());
    }
    case Blob:
        return QByteArray(); // placeholder: a stored blob, read by Dataset::blob()
    default:
        return QVariant();
    }
}

void DatasetSnapshot::keep(int row) const
{
    if (m_pages)
        m_pages->keep(row);
}

std::shared_ptr<const DatasetSnapshot> DatasetSnapshot::columnsOfEveryRow(const std::vector<int>& columns) const
{
    return m_pages ? m_pages->columnsOfEveryRow(columns) : nullptr;
}

std::shared_ptr<const DatasetSnapshot> DatasetSnapshot::readingOn(sqlite3* db) const
{
    if (!m_pages)
        return nullptr;
    std::shared_ptr<DatasetSnapshot> copy(new DatasetSnapshot);
    copy->columns = columns;
    copy->byName = byName;
    copy->table = table;
    copy->idColumn = idColumn;
    copy->rows = rows;
    copy->m_pages = m_pages->readingOn(db, *copy);
    return copy;
}

std::size_t DatasetSnapshot::bytes() const
{
    std::size_t total = m_texts.bytes() + m_stores.capacity() * sizeof(ColumnStore);
    if (m_pages)
        total += m_pages->bytes();
    for (const ColumnStore& store : m_stores)
        total += store.bytes();
    return total;
}
