#pragma once
// The one exception type of the program: a class name in the error log's vocabulary
// ("EDatabaseError", "EConvertError", "EInOutError", ...) and a message.
#include <QString>
#include <stdexcept>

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
    return AppError(QStringLiteral("EDatabaseError"), message);
}
