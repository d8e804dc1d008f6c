#include "data/BoundedPrintf.h"

#include "data/AppError.h"
#include "data/Connection.h"

#include <QMutex>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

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

// SQLite's own printf() on a private in-memory handle with the same limit, one statement for
// each count of arguments.
class PrivatePrintf {
public:
    PrivatePrintf(sqlite3* owner, int limit) : m_owner(owner), m_limit(limit) {}
    ~PrivatePrintf()
    {
        for (sqlite3_stmt* statement : m_byCount)
            sqlite3_finalize(statement);
        sqlite3_close(m_memory);
    }
    PrivatePrintf(const PrivatePrintf&) = delete;
    PrivatePrintf& operator=(const PrivatePrintf&) = delete;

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

    void call(sqlite3_context* context, int argc, sqlite3_value** argv)
    {
        const auto* format = argc > 0 ? reinterpret_cast<const char*>(sqlite3_value_text(argv[0])) : nullptr;
        if (!format) {
            sqlite3_result_null(context);
            return;
        }
        if (makesTooLong(format, argc - 1, argv + 1, m_limit)) {
            sqlite3_result_error_toobig(context);
            return;
        }
        sqlite3_stmt* statement = statementFor(argc);
        if (!statement) {
            sqlite3_result_error(context, sqlite3_errmsg(m_memory), -1);
            return;
        }
        for (int i = 0; i < argc; ++i)
            sqlite3_bind_value(statement, i + 1, argv[i]);
        if (sqlite3_step(statement) != SQLITE_ROW)
            sqlite3_result_error(context, sqlite3_errmsg(m_memory), -1);
        else if (sqlite3_column_type(statement, 0) == SQLITE_NULL)
            sqlite3_result_error_toobig(context); // SQLite's text came out longer than the limit
        else
            sqlite3_result_value(context, sqlite3_column_value(statement, 0));
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

private:
    sqlite3_stmt* statementFor(int argc)
    {
        if (int(m_byCount.size()) <= argc)
            m_byCount.resize(std::size_t(argc) + 1, nullptr);
        sqlite3_stmt*& statement = m_byCount[std::size_t(argc)];
        if (!statement) {
            QStringList parameters;
            for (int i = 1; i <= argc; ++i)
                parameters << QStringLiteral("?%1").arg(i);
            const QByteArray sql = QStringLiteral("SELECT printf(%1)").arg(parameters.join(QLatin1Char(','))).toUtf8();
            if (sqlite3_prepare_v2(m_memory, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
                statement = nullptr;
        }
        return statement;
    }

    sqlite3* m_owner;
    int m_limit;
    sqlite3* m_memory = nullptr;
    std::vector<sqlite3_stmt*> m_byCount;
};

using SharedPrintf = std::shared_ptr<PrivatePrintf>;

// The handles that have them, each until it closes (SQLite then lets go of the functions).
QMutex installedMutex;
QSet<sqlite3*> installedOn;

void callPrintf(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    static_cast<SharedPrintf*>(sqlite3_user_data(context))->get()->call(context, argc, argv);
}

void forgetPrintf(void* function)
{
    auto* shared = static_cast<SharedPrintf*>(function);
    {
        QMutexLocker lock(&installedMutex);
        installedOn.remove((*shared)->owner());
    }
    delete shared;
}

} // namespace

namespace BoundedPrintf {

bool install(sqlite3* db, int limit)
{
    {
        QMutexLocker lock(&installedMutex);
        if (installedOn.contains(db))
            return true;
    }
    const SharedPrintf own = std::make_shared<PrivatePrintf>(db, limit);
    if (!own->open())
        return false;
    for (const char* name : {"printf", "format"}) {
        // SQLite calls forgetPrintf also when it refuses the function.
        if (sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                       new SharedPrintf(own), &callPrintf, nullptr, nullptr, &forgetPrintf)
            != SQLITE_OK)
            return false;
    }
    QMutexLocker lock(&installedMutex);
    installedOn.insert(db);
    return true;
}

} // namespace BoundedPrintf
