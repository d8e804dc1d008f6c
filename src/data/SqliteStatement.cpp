/*
 * Wraps one prepared SQLite statement. The constructor prepares it and refuses trailing text,
 * bind() sets every parameter in order, step() or run() advances it, and value() reads the columns
 * of the current row. Every failure goes through fail(), which throws the handle's error, and the
 * destructor finalizes the statement.
 */
#include "data/SqliteStatement.h"
#include "data/AppError.h"
#include "data/RunningTotals.h"
#include "data/StoredFormat.h"

#include <sqlite3.h>

#include <cstring>

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, &tail) != SQLITE_OK)
        fail();
    // Preparing succeeds with a null statement when the text holds only blanks or comments; that
    // is the refusal of an empty text.
    if (!m_stmt)
        throw databaseError(QStringLiteral("No statement to run"));
    if (!holdsNothing(tail)) {
        // The constructor throws next, so the destructor never runs; the statement must be
        // finalized here.
        sqlite3_finalize(m_stmt);
        throw databaseError(QStringLiteral("Only one statement can be run at a time"));
    }
}

QString SqliteStatement::textOf(sqlite3_value* value)
{
    if (!value || sqlite3_value_type(value) == SQLITE_NULL)
        return QString();
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

bool SqliteStatement::holdsNothing(const char* text)
{
    // Example: a tail of "; -- done" is skipped to its end, so this returns true; "; SELECT 1"
    // stops at the S, so it returns false.
    return !text || !*skipNothing(text);
}

const char* SqliteStatement::skipNothing(const char* p)
{
    while (p && *p) {
        if (*p == ';' || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f') {
            ++p;
        } else if (std::strncmp(p, "\xEF\xBB\xBF", 3) == 0) {
            // A byte-order mark, which SQLite reads as a blank wherever it stands.
            p += 3;
        } else if (p[0] == '-' && p[1] == '-') {
            // The comment stops at the newline, and the next pass of the loop skips that newline
            // as a blank.
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            // An unclosed comment runs to the end of the text, as SQLite reads it.
            p += 2;
            while (*p && !(p[0] == '*' && p[1] == '/'))
                ++p;
            if (*p)
                p += 2;
        } else {
            break;
        }
    }
    return p;
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::fail() const
{
    throw sqliteError(m_db);
}

void SqliteStatement::bind(const QVariantList& values)
{
    // The counts must match exactly: a statement with two "?" given three values throws before
    // anything is bound.
    if (values.size() != sqlite3_bind_parameter_count(m_stmt))
        throw databaseError(QStringLiteral("The statement needs %1 values, %2 given")
                                .arg(sqlite3_bind_parameter_count(m_stmt))
                                .arg(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& given = values[i];
        const int n = i + 1;
        int rc;
        // Texts and numbers are stored as they are: bound without a converted copy.
        switch (given.isNull() ? QMetaType::UnknownType : given.typeId()) {
        case QMetaType::QString: {
            const QByteArray utf8 = static_cast<const QString*>(given.constData())->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is
            // destroyed at the end of this block.
            rc = sqlite3_bind_text64(m_stmt, n, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            if (rc != SQLITE_OK)
                fail();
            continue;
        }
        case QMetaType::Double:
            if (sqlite3_bind_double(m_stmt, n, *static_cast<const double*>(given.constData())) != SQLITE_OK)
                fail();
            continue;
        case QMetaType::LongLong:
            if (sqlite3_bind_int64(m_stmt, n, *static_cast<const qlonglong*>(given.constData())) != SQLITE_OK)
                fail();
            continue;
        default:
            break;
        }
        // Every other type, and any null, goes through StoredFormat::bindable and is bound by the
        // type it returns; anything that is not an integer, a real or bytes is bound as text.
        const QVariant v = StoredFormat::bindable(given);
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, n);
        } else if (v.typeId() == QMetaType::LongLong) {
            rc = sqlite3_bind_int64(m_stmt, n, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(m_stmt, n, v.toDouble());
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = v.toByteArray();
            // An empty byte array is bound as a zero-length blob.
            rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(m_stmt, n, 0)
                                 : sqlite3_bind_blob64(m_stmt, n, bytes.constData(),
                                                       sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, n, utf8.constData(), sqlite3_uint64(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The failure is reported to RunningTotals before fail() throws, so step() never returns on
    // this path.
    RunningTotals::stepFailed(m_db);
    fail();
}

int SqliteStatement::run()
{
    while (step()) {
    }
    // sqlite3_changes counts the latest completed INSERT, UPDATE or DELETE on the handle.
    return sqlite3_changes(m_db);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    case SQLITE_BLOB: {
        const char* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        // A zero-length blob can come back as a null pointer; it then reads as an empty
        // QByteArray.
        return QByteArray(data ? data : "", sqlite3_column_bytes(m_stmt, column));
    }
    default:
        // SQLITE_NULL reads as an invalid QVariant.
        return QVariant();
    }
}
