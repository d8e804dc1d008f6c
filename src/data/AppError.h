#pragma once
// The one exception type of the program: a class name in the error log's vocabulary
// ("EDatabaseError", "EConvertError", "EInOutError", ...) and a message.
#include <QString>
#include <stdexcept>

// The class names the program raises itself and the error log tells apart.
namespace ErrorClass {
inline constexpr char Database[] = "EDatabaseError";
// An update or delete found its row changed or deleted by another user since it was read.
inline constexpr char EditConflict[] = "EEditConflict";
// Another connection held the database's write lock beyond the busy time-out.
inline constexpr char DatabaseBusy[] = "EDatabaseBusy";
} // namespace ErrorClass

class AppError : public std::runtime_error {
public:
    AppError(QString className, const QString& message)
        : std::runtime_error(message.toStdString()), m_className(std::move(className)) {}

    const QString& className() const { return m_className; }
    QString message() const { return QString::fromStdString(what()); }

private:
    QString m_className;
};

// Failures of SQLite and of the data layer.
inline AppError databaseError(const QString& message)
{
    return AppError(QLatin1String(ErrorClass::Database), message);
}

// A row that another user changed or deleted since it was read: nothing was written.
inline AppError conflictError(const QString& message)
{
    return AppError(QLatin1String(ErrorClass::EditConflict), message);
}

// A failed SQLite call by its result code (primary or extended): a database that another
// connection keeps locked is told apart from every other failure.
AppError sqliteError(int resultCode, const QString& message);
