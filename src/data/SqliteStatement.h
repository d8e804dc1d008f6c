#pragma once
// One prepared statement on a raw SQLite handle (taken from Connection::handle()), for the
// places where going through Qt would cost too much: whole-table reads and the writes of
// the change buffer. Values are bound in their stored form (StoredFormat::bindable).
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

class SqliteStatement {
public:
    // Prepares the first statement of sql; anything but blanks, comments and ";" after it is refused,
    // and so is an empty text. Throws AppError(ErrorClass::DatabaseError).
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Whether a text holds only blanks, comments and ";" (the rest behind a statement), blanks
    // as SQLite reads them (space, tab, line feed, carriage return, form feed, byte-order mark).
    static bool holdsNothing(const char* text);
    // Where the text's first word is, past the blanks, comments and ";" before it.
    static const char* skipNothing(const char* text);
    // The text of a value handed to a hook or function (NULL reads as the null string).
    static QString textOf(sqlite3_value* value);

    sqlite3_stmt* get() const { return m_stmt; }
    void bind(const QVariantList& values);
    // Steps once: true while there is a row, false when done; throws on an error.
    bool step();
    // Steps to the end (a write); returns the rows it changed.
    int run();

    int columnCount() const;
    QVariant value(int column) const; // integer as qlonglong, real as double, text, blob

private:
    [[noreturn]] void fail() const;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};
