/*
 * Reads the picture blob of one user or one vehicle, found by its name, through one shared
 * single-value query helper.
 */
#include "data/StoredPicture.h"
#include "data/Connection.h"

namespace StoredPicture {

namespace {

QByteArray read(const Connection& connection, const QString& sql, const QString& key)
{
    const QVariant stored = connection.scalar(sql, {key});
    // No matching row and a NULL column both come back as an empty array, so callers cannot tell
    // the two apart.
    return stored.isValid() && !stored.isNull() ? stored.toByteArray() : QByteArray();
}

} // namespace

QByteArray ofUser(const Connection& connection, const QString& userName)
{
    return read(connection, QStringLiteral("SELECT PICTURE FROM USERS WHERE USERNAME = ?"), userName);
}

QByteArray ofVehicle(const Connection& connection, const QString& idName)
{
    return read(connection, QStringLiteral("SELECT PICTURE FROM VEHICLE WHERE IDNAME = ?"), idName);
}

} // namespace StoredPicture
