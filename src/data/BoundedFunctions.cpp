#include "data/BoundedFunctions.h"

#include "data/AppError.h"
#include "data/Connection.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Fails the call as a value too long: SQLite's code for it, with a message of its own that
// names the limit.
void tooLong(sqlite3_context* context, int limit)
{
    const QByteArray message = BoundedFunctions::tooLongMessage(limit);
    sqlite3_result_error(context, message.constData(), int(message.size()));
    sqlite3_result_error_code(context, SQLITE_TOOBIG);
}

// Whether the format makes a text longer than the limit whatever its other arguments hold: a
// width above it, or a precision above it for a conversion that writes that many characters
// (%c repeats its character, numbers are padded with zeros to it; for a text it is only a
// most). The format is read as SQLite reads one: flags, a width (digits, or * for the next
// argument), a point and a precision likewise, size letters, the conversion, which takes the
// next argument unless it is % or n.
bool makesTooLong(const char* format, int argc, sqlite3_value** argv, int limit)
{
    int next = 0;
    const auto argument = [&]() -> qint64 {
        // An int, negative for a left-justified width, as SQLite takes it.
        return next < argc ? std::abs(qint64(int(sqlite3_value_int64(argv[next++])))) : 0;
    };
    const auto digits = [limit](const char*& p) {
        qint64 n = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            n = std::min<qint64>(n * 10 + (*p - '0'), qint64(limit) + 1);
        return n;
    };
    for (const char* p = format; *p;) {
        if (*p++ != '%')
            continue;
        while (*p && std::strchr("-+ #!0,", *p))
            ++p;
        qint64 width = 0;
        if (*p == '*') {
            width = argument();
            ++p;
        } else {
            width = digits(p);
        }
        qint64 precision = -1;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                precision = argument();
                ++p;
            } else {
                precision = digits(p);
            }
        }
        while (*p == 'l')
            ++p;
        const char conversion = *p;
        if (!conversion)
            break;
        ++p;
        if (width > limit || (precision > limit && !std::strchr("szqQw", conversion)))
            return true;
        if (conversion != '%' && conversion != 'n')
            ++next;
    }
    return false;
}

// A private in-memory SQLite handle with the same limit, on which the functions make SQLite's
// own texts: its statements by their text, each compiled once.
class PrivateHandle {
public:
    PrivateHandle(sqlite3* owner, int limit) : m_owner(owner), m_limit(limit) {}
    ~PrivateHandle()
    {
        for (sqlite3_stmt* statement : std::as_const(m_statements))
            sqlite3_finalize(statement);
        sqlite3_close(m_memory);
    }
    PrivateHandle(const PrivateHandle&) = delete;
    PrivateHandle& operator=(const PrivateHandle&) = delete;

    // False when the handle cannot be opened or hardened.
    bool open()
    {
        if (sqlite3_open_v2(":memory:", &m_memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return false;
        try {
            Connection::harden(m_memory);
        } catch (const AppError&) {
            return false;
        }
        sqlite3_limit(m_memory, SQLITE_LIMIT_LENGTH, m_limit);
        return true;
    }

    sqlite3* owner() const { return m_owner; }
    int limit() const { return m_limit; }
    // Whether the statement compiles here: the library has what it calls.
    bool compiles(const QByteArray& sql) { return statementFor(sql) != nullptr; }

    // Steps the statement with the values bound and hands its row's first column to `take`;
    // false after the failure has been put on the context (a value too long as one).
    template <class Take>
    bool row(sqlite3_context* context, const QByteArray& sql, int count, sqlite3_value** values, Take&& take)
    {
        sqlite3_stmt* statement = statementFor(sql);
        if (!statement) {
            sqlite3_result_error(context, sqlite3_errmsg(m_memory), -1);
            return false;
        }
        for (int i = 0; i < count; ++i)
            sqlite3_bind_value(statement, i + 1, values[i]);
        const int stepped = sqlite3_step(statement);
        if (stepped == SQLITE_ROW)
            take(sqlite3_column_value(statement, 0));
        else if (stepped == SQLITE_TOOBIG)
            tooLong(context, m_limit);
        else
            sqlite3_result_error(context, sqlite3_errmsg(m_memory), -1);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return stepped == SQLITE_ROW;
    }

private:
    sqlite3_stmt* statementFor(const QByteArray& sql)
    {
        sqlite3_stmt*& statement = m_statements[sql];
        if (!statement && sqlite3_prepare_v2(m_memory, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            statement = nullptr;
        return statement;
    }

    sqlite3* m_owner;
    int m_limit;
    sqlite3* m_memory = nullptr;
    QHash<QByteArray, sqlite3_stmt*> m_statements;
};

void callPrintf(PrivateHandle& own, sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* format = argc > 0 ? reinterpret_cast<const char*>(sqlite3_value_text(argv[0])) : nullptr;
    if (!format) {
        sqlite3_result_null(context);
        return;
    }
    if (makesTooLong(format, argc - 1, argv + 1, own.limit())) {
        tooLong(context, own.limit());
        return;
    }
    QStringList parameters;
    for (int i = 1; i <= argc; ++i)
        parameters << QStringLiteral("?%1").arg(i);
    const QByteArray sql = QStringLiteral("SELECT printf(%1)").arg(parameters.join(QLatin1Char(','))).toUtf8();
    own.row(context, sql, argc, argv, [context, &own](sqlite3_value* text) {
        if (sqlite3_value_type(text) == SQLITE_NULL)
            tooLong(context, own.limit()); // SQLite's text came out longer than the limit
        else
            sqlite3_result_value(context, text);
    });
}

// What an aggregate joins: texts (group_concat), or the JSON of values (json_group_array) or of
// names and values (json_group_object).
enum class Joining { Texts, JsonArray, JsonObject };

struct Joiner {
    const char* name;
    int arguments;
    Joining joining;
};
constexpr Joiner joiners[] = {
    {"group_concat", 1, Joining::Texts},
    {"group_concat", 2, Joining::Texts},
    {"string_agg", 2, Joining::Texts},
    {"json_group_array", 1, Joining::JsonArray},
    {"json_group_object", 2, Joining::JsonObject},
};

// The subtype SQLite's JSON functions give their texts: json_group_array() takes such a text as
// JSON, any other as a string. Newer libraries want a function that gives a subtype to say so
// by this flag; older ones take no notice of it.
constexpr unsigned int jsonSubtype = 'J';
constexpr int givesSubtype = 0x001000000;

struct FunctionData {
    std::shared_ptr<PrivateHandle> own;
    Joining joining = Joining::Texts;
};

// Bytes that SQLite allocates, so that its count of the memory it takes counts them too.
class SqliteBytes {
public:
    SqliteBytes() = default;
    ~SqliteBytes() { sqlite3_free(m_data); }
    SqliteBytes(const SqliteBytes&) = delete;
    SqliteBytes& operator=(const SqliteBytes&) = delete;

    const char* data() const { return m_data ? m_data : ""; }
    qint64 size() const { return m_size; }

    // Appends the bytes, growing to at most `most` in all (the caller keeps within it); false
    // when SQLite has no memory for them.
    bool append(const char* bytes, qint64 count, qint64 most)
    {
        if (m_size + count > m_capacity) {
            const qint64 capacity = std::max(m_size + count, std::min(2 * m_capacity + 64, most));
            void* grown = sqlite3_realloc64(m_data, sqlite3_uint64(capacity));
            if (!grown)
                return false;
            m_data = static_cast<char*>(grown);
            m_capacity = capacity;
        }
        if (count > 0)
            std::memcpy(m_data + m_size, bytes, std::size_t(count));
        m_size += count;
        return true;
    }
    void removeFront(qint64 count)
    {
        count = std::min(count, m_size);
        if (count < m_size)
            std::memmove(m_data, m_data + count, std::size_t(m_size - count));
        m_size -= count;
    }

private:
    char* m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_capacity = 0;
};

// The value an aggregate joins so far, kept in its aggregate context until it ends: the pieces
// with the separators between them (without a JSON value's brackets), and what taking the first
// piece off again needs when a window function's frame moves on.
struct Joined {
    SqliteBytes text;
    bool started = false; // a piece was added (group_concat() of nothing but NULLs is NULL)
    qint64 pieces = 0;
    // The lengths of the separators in front of the second, third, ... piece, as runs of one
    // length (length, count): one run while the separator stays the same.
    std::deque<std::pair<qint64, qint64>> separators;

    enum class Added { Yes, TooLong, NoMemory };
    // Adds the piece unless the text would be longer than `limit`.
    Added add(const QByteArray& separator, const QByteArray& piece, qint64 limit)
    {
        const qint64 between = pieces > 0 ? separator.size() : 0;
        if (text.size() + between + piece.size() > limit)
            return Added::TooLong;
        if (!text.append(separator.constData(), between, limit) || !text.append(piece.constData(), piece.size(), limit))
            return Added::NoMemory;
        if (pieces > 0) {
            if (separators.empty() || separators.back().first != between)
                separators.emplace_back(between, 0);
            ++separators.back().second;
        }
        ++pieces;
        started = true;
        return Added::Yes;
    }

    // Takes off the first piece, of this length, and the separator behind it.
    void takeFirst(qint64 length)
    {
        if (pieces <= 1) {
            text.removeFront(text.size());
            pieces = 0;
            separators.clear();
            return;
        }
        const qint64 between = separators.front().first;
        if (--separators.front().second == 0)
            separators.pop_front();
        text.removeFront(length + between);
        --pieces;
    }
};

Joined** joinedSlot(sqlite3_context* context, bool make)
{
    auto** slot = static_cast<Joined**>(sqlite3_aggregate_context(context, make ? int(sizeof(Joined*)) : 0));
    if (!slot) {
        if (make)
            sqlite3_result_error_nomem(context);
        return nullptr;
    }
    if (!*slot && make)
        *slot = new Joined;
    return slot;
}

// The text of the value as a piece of JSON, without the brackets around it.
std::optional<QByteArray> jsonPiece(PrivateHandle& own, sqlite3_context* context, const char* call, sqlite3_value** values,
                                    int count)
{
    const bool json = sqlite3_value_subtype(values[count - 1]) == jsonSubtype;
    const QByteArray sql = QByteArray("SELECT ") + call + (json ? "json(?" : "(?") + QByteArray::number(count) + "))";
    std::optional<QByteArray> piece;
    own.row(context, sql, count, values, [&piece](sqlite3_value* text) {
        const QByteArray whole(reinterpret_cast<const char*>(sqlite3_value_text(text)), sqlite3_value_bytes(text));
        piece = whole.mid(1, whole.size() - 2);
    });
    return piece;
}

// The piece a row adds; nothing after the failure has been put on the context. Not for a NULL
// that group_concat() passes over.
std::optional<QByteArray> pieceOf(const FunctionData& function, sqlite3_context* context, sqlite3_value** argv)
{
    switch (function.joining) {
    case Joining::Texts: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        return QByteArray(text, sqlite3_value_bytes(argv[0]));
    }
    case Joining::JsonArray:
        return jsonPiece(*function.own, context, "json_array(", argv, 1);
    case Joining::JsonObject:
        // A name that is NULL is left out, the colon is not: SQLite's way.
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            const std::optional<QByteArray> value = jsonPiece(*function.own, context, "json_array(", argv + 1, 1);
            return value ? std::optional<QByteArray>(':' + *value) : std::nullopt;
        }
        return jsonPiece(*function.own, context, "json_object(CAST(?1 AS TEXT), ", argv, 2);
    }
    return std::nullopt;
}

const FunctionData& functionOf(sqlite3_context* context)
{
    return **static_cast<std::shared_ptr<FunctionData>*>(sqlite3_user_data(context));
}

bool skipped(const FunctionData& function, sqlite3_value** argv)
{
    return function.joining == Joining::Texts && sqlite3_value_type(argv[0]) == SQLITE_NULL;
}

void joinStep(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const FunctionData& function = functionOf(context);
    Joined** slot = joinedSlot(context, true);
    if (!slot || skipped(function, argv))
        return;
    const std::optional<QByteArray> piece = pieceOf(function, context, argv);
    if (!piece)
        return;
    QByteArray separator(",");
    if (function.joining == Joining::Texts && argc == 2)
        separator = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), sqlite3_value_bytes(argv[1]));
    const qint64 brackets = function.joining == Joining::Texts ? 0 : 2;
    switch ((*slot)->add(separator, *piece, function.own->limit() - brackets)) {
    case Joined::Added::Yes: break;
    case Joined::Added::TooLong: tooLong(context, function.own->limit()); break;
    case Joined::Added::NoMemory: sqlite3_result_error_nomem(context); break;
    }
}

void joinInverse(sqlite3_context* context, int, sqlite3_value** argv)
{
    const FunctionData& function = functionOf(context);
    Joined** slot = joinedSlot(context, false);
    if (!slot || !*slot || (*slot)->pieces == 0 || skipped(function, argv))
        return;
    if (const std::optional<QByteArray> piece = pieceOf(function, context, argv))
        (*slot)->takeFirst(piece->size());
}

void joinedResult(sqlite3_context* context, const Joined* joined)
{
    const FunctionData& function = functionOf(context);
    if (function.joining == Joining::Texts) {
        if (!joined || !joined->started)
            sqlite3_result_null(context);
        else
            sqlite3_result_text64(context, joined->text.data(), sqlite3_uint64(joined->text.size()), SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
        return;
    }
    const bool array = function.joining == Joining::JsonArray;
    const qint64 inside = joined ? joined->text.size() : 0;
    auto* json = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(inside + 2)));
    if (!json) {
        sqlite3_result_error_nomem(context);
        return;
    }
    json[0] = array ? '[' : '{';
    if (inside > 0)
        std::memcpy(json + 1, joined->text.data(), std::size_t(inside));
    json[inside + 1] = array ? ']' : '}';
    sqlite3_result_text64(context, json, sqlite3_uint64(inside + 2), sqlite3_free, SQLITE_UTF8);
    sqlite3_result_subtype(context, jsonSubtype);
}

void joinValue(sqlite3_context* context)
{
    Joined** slot = joinedSlot(context, false);
    joinedResult(context, slot ? *slot : nullptr);
}

void joinFinal(sqlite3_context* context)
{
    Joined** slot = joinedSlot(context, false);
    joinedResult(context, slot ? *slot : nullptr);
    if (slot) {
        delete *slot;
        *slot = nullptr;
    }
}

// The handles that have them, each until it closes (SQLite then lets go of the functions).
QMutex installedMutex;
QSet<sqlite3*> installedOn;

void printfFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    callPrintf(*functionOf(context).own, context, argc, argv);
}

void forgetFunction(void* function)
{
    auto* shared = static_cast<std::shared_ptr<FunctionData>*>(function);
    {
        QMutexLocker lock(&installedMutex);
        installedOn.remove((*shared)->own->owner());
    }
    delete shared;
}

} // namespace

namespace BoundedFunctions {

QByteArray tooLongMessage(int limit)
{
    return QByteArray("string or blob too big: longer than ") + QByteArray::number(limit) + " bytes";
}

bool install(sqlite3* db, int limit)
{
    {
        QMutexLocker lock(&installedMutex);
        if (installedOn.contains(db))
            return true;
    }
    const auto own = std::make_shared<PrivateHandle>(db, limit);
    if (!own->open())
        return false;
    const auto data = [&own](Joining joining) {
        return new std::shared_ptr<FunctionData>(std::make_shared<FunctionData>(FunctionData{own, joining}));
    };
    // SQLite calls forgetFunction also when it refuses a function.
    for (const char* name : {"printf", "format"}) {
        if (sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                       data(Joining::Texts), &printfFunction, nullptr, nullptr, &forgetFunction)
            != SQLITE_OK)
            return false;
    }
    for (const Joiner& joiner : joiners) {
        QByteArray call = QByteArray("SELECT ") + joiner.name + "(?1";
        if (joiner.arguments == 2)
            call += ", ?2";
        if (!own->compiles(call + ")"))
            continue; // the library has no such function: none is added
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS
                          | (joiner.joining == Joining::Texts ? 0 : SQLITE_SUBTYPE | givesSubtype);
        if (sqlite3_create_window_function(db, joiner.name, joiner.arguments, flags, data(joiner.joining), &joinStep,
                                           &joinFinal, &joinValue, &joinInverse, &forgetFunction)
            != SQLITE_OK)
            return false;
    }
    QMutexLocker lock(&installedMutex);
    installedOn.insert(db);
    return true;
}

} // namespace BoundedFunctions
