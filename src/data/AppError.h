#pragma once
// The one exception type of the program: a class name in the error log's vocabulary
// ("EDatabaseError", "EConvertError", "EInOutError", ...) and a message.
#include <QLatin1StringView>
#include <QString>
#include <stdexcept>

// The class names the program throws, each written once.
namespace ErrorClass {
inline constexpr QLatin1StringView DatabaseError{"EDatabaseError"};
inline constexpr QLatin1StringView ConvertError{"EConvertError"};
inline constexpr QLatin1StringView InOutError{"EInOutError"};
inline constexpr QLatin1StringView InvalidArgument{"EInvalidArgument"};
inline constexpr QLatin1StringView InvalidOperation{"EInvalidOperation"};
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
    return AppError(ErrorClass::DatabaseError, message);
}
