#pragma once
// The one exception type of the program: a class name in the error log's vocabulary
// ("EDatabaseError", "EConvertError", "EInOutError", ...) and a message.
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct sqlite3;

// The class names the program throws, each written once.
namespace ErrorClass {
inline constexpr QLatin1StringView DatabaseError{"EDatabaseError"};
inline constexpr QLatin1StringView ConvertError{"EConvertError"};
inline constexpr QLatin1StringView InOutError{"EInOutError"};
inline constexpr QLatin1StringView InvalidArgument{"EInvalidArgument"};
inline constexpr QLatin1StringView InvalidOperation{"EInvalidOperation"};
// An editor or object of another kind than the code expected.
inline constexpr QLatin1StringView InvalidCast{"EInvalidCast"};
// The standard library's failures, by the vocabulary of the error log.
inline constexpr QLatin1StringView RangeError{"ERangeError"};
inline constexpr QLatin1StringView Overflow{"EOverflow"};
inline constexpr QLatin1StringView Underflow{"EUnderflow"};
inline constexpr QLatin1StringView OutOfMemory{"EOutOfMemory"};
inline constexpr QLatin1StringView OSError{"EOSError"};
// Any other exception.
inline constexpr QLatin1StringView Exception{"Exception"};
// An update or delete found its row changed or deleted by another user since it was read.
inline constexpr QLatin1StringView EditConflict{"EEditConflict"};
// Another connection held the database's write lock beyond the busy time-out.
inline constexpr QLatin1StringView DatabaseBusy{"EDatabaseBusy"};
// The disk that holds the database has no room left for a write.
inline constexpr QLatin1StringView DiskFull{"EDiskFull"};
// The database file may be damaged: SQLite found it corrupt or not a database at all. No
// mistake of the user's, and no fault of the program's either.
inline constexpr QLatin1StringView DatabaseDamaged{"EDatabaseDamaged"};
// The disk, or the network to it, failed while SQLite read or wrote the database file (SQLite's
// I/O errors): no sign of damage, and no fault of the user's or the program's.
inline constexpr QLatin1StringView DiskFailure{"EDiskFailure"};
// What the user asked for cannot be done, found out only inside the operation (another
// installation took the last units or closed the record meanwhile, the user cancelled a
// read): nothing was written, and the message, in the user's words, is all there is to say.
inline constexpr QLatin1StringView Refused{"ERefused"};
} // namespace ErrorClass

class AppError : public std::runtime_error {
public:
    AppError(QString className, const QString& message, int sqliteCode = 0, QString file = {})
        : std::runtime_error(message.toStdString()), m_className(std::move(className)), m_sqliteCode(sqliteCode),
          m_file(std::move(file))
    {
    }

    const QString& className() const { return m_className; }
    QString message() const { return QString::fromStdString(what()); }
    // SQLite's result code (the extended one where SQLite gave it) of a failure that SQLite
    // reported (sqliteError); 0 for a failure found by the program itself.
    int sqliteCode() const { return m_sqliteCode; }
    // The file that the failure concerns, where one is known (the database of the connection
    // that SQLite reported it on); empty otherwise.
    const QString& file() const { return m_file; }

private:
    QString m_className;
    int m_sqliteCode;
    QString m_file;
};

// A check made inside an operation that refuses it (an owner locked, stock taken or a service
// closed by another user since the page read it, a statement the SQL console does not allow):
// the transaction rolls back, nothing is written, and the user is told why, in a dialog with
// the refusal's caption, as the same check before the transaction tells it. It is no failure:
// whoever catches it (the writer, or the error guard) shows it and logs nothing.
class WriteRefusal : public AppError {
public:
    enum class Kind { Warning, Error };
    // The message by its catalogue id; args fill its %1, %2, ... in order.
    WriteRefusal(QString captionId, const QString& textId, Kind kind = Kind::Warning, const QStringList& args = {});

    const QString& captionId() const { return m_captionId; }
    // The catalogue id of the message; empty for a message composed already.
    const QString& textId() const { return m_textId; }
    // The message in the user's words.
    QString text() const { return message(); }
    Kind kind() const { return m_kind; }

private:
    WriteRefusal(QString captionId, QString textId, const QString& text, Kind kind);
    friend WriteRefusal refusedError(const QString& message);

    QString m_captionId;
    QString m_textId;
    Kind m_kind;
};

// Failures of SQLite and of the data layer.
inline AppError databaseError(const QString& message)
{
    return AppError(ErrorClass::DatabaseError, message);
}

// A row that another user changed or deleted since it was read: nothing was written.
inline AppError conflictError(const QString& message)
{
    return AppError(ErrorClass::EditConflict, message);
}

// A refusal whose message is composed already (a name in it): a warning under the caption
// "Error".
WriteRefusal refusedError(const QString& message);

// A failed SQLite call by its result code (primary or extended) and the database file it
// concerns, both of which the error keeps. Told apart from every other failure: a database that
// another connection keeps locked (DatabaseBusy; SQLite's "locked", a statement of the same
// connection still running, is not that), a disk that is full (DiskFull), a file SQLite found
// corrupt or no database (DatabaseDamaged), a disk or network that failed under it
// (DiskFailure), and memory that ran out (OutOfMemory). With the database's path, an
// input/output failure on a disk without free room counts as a full disk (SQLite reports some
// of those, such as a journal index it cannot extend, as a plain I/O error).
AppError sqliteError(int resultCode, const QString& message, const QString& databasePath = {});

// The last failure on the handle, as sqliteError sorts it, concerning the handle's main
// database file.
AppError sqliteError(sqlite3* db);

// Whether SQLite's result code tells of a fault of the file or of the machine, none of the
// statement's: corrupt, not a database (DatabaseDamaged), an I/O error (DiskFailure), out of
// memory (OutOfMemory).
bool damageCode(int resultCode);

// True when the disk that holds the file (or would hold it) has almost no room left: less
// than a write of the journal needs.
bool diskFullAt(const QString& path);
