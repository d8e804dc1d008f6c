#pragma once
// The pictures the main window shows beside the login and the current vehicle, read from
// their blob columns.
#include <QByteArray>
#include <QString>

class Connection;

namespace StoredPicture {

// USERS.PICTURE of the user of that name; empty when there is none.
QByteArray ofUser(const Connection& connection, const QString& userName);
// VEHICLE.PICTURE of the vehicle of that IDNAME; empty when there is none.
QByteArray ofVehicle(const Connection& connection, const QString& idName);

} // namespace StoredPicture
