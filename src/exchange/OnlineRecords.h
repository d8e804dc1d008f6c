#pragma once
// The records file of the online service and how one of its records becomes a new row of the
// Fuel, Expense or Service page. No widgets: the page shows and takes over what this reads.
//
// One record a line, by position: 0 record number, 1 account, 2 date and time, 3 fuel type,
// 4 odometer, 5 vehicle key, 6 quantity, 7 amount, 8 full tank ("1"), 9 note, 10 kind ("fuel",
// "expense", "maintenance"), 11 name of the expense or service. Numbers use ".".
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class Connection;

namespace OnlineRecords {

enum Column {
    RecordNumber = 0,
    Account = 1,
    Date = 2,
    FuelType = 3,
    Odometer = 4,
    Vehicle = 5,
    Quantity = 6,
    Amount = 7,
    Full = 8,
    Note = 9,
    Kind = 10,
    Name = 11,
    Checked = 12, // the mark column the page adds
};

// The address of an account's file under the service's base: base + "online/files/" + name +
// "_fuels_" + password + ".csv", name and password percent-encoded with no character spared.
QString fileAddress(const QString& base, const QString& name, const QString& password);

// The body of a response, decoded from Windows-1252 and read as comma-separated rows; nothing
// when it is no records file (its first line does not start with "id,user,date").
std::optional<QList<QStringList>> readFile(const QByteArray& body);

// What a record of a kind becomes.
struct Target {
    QString moduleKey; // "fuel", "expense", "service"
    QString table;     // FUEL, EXPENSE, SERVICE
};
// The target of a kind, compared exactly; nothing for any other text.
std::optional<Target> targetOf(const QString& kind);

// The record number as a whole number; nothing when it is none.
std::optional<qint64> recordNumber(const QString& text);

// Whether a record of this number has been taken over into the table already.
bool takenOver(const Connection& connection, const QString& table, qint64 number);
// Whether the fuel type is a value of the fuel-type list.
bool knownFuelType(const Connection& connection, const QString& fuelType);

// The columns of the new row: MID 37, SID, DATE (the date part), the numbers read with "."
// (left out when they are no number), FULL only for "1", NOTE, and by kind FUELTYPE and
// QUANTITY and COST (fill-up), NAME and TOTAL (expense), NAME and TOTALCOST (service).
QVariantMap newRowValues(const Target& target, const QStringList& record, qint64 number);

} // namespace OnlineRecords
