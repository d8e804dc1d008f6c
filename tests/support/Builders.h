#pragma once
// Small builders that put rows into a test database: a vehicle, its fill-ups, odometer
// readings, services, expenses, reminders, parts, stock batches, documents, pictures and
// notes. Each takes a struct with the columns a test usually cares about (designated
// initializers), fills the rest with what a saved row of the program would hold, and returns
// the new row's ID.
//
//   Builders::addVehicle(db, {.idName = "Car 1"});
//   Builders::addFill(db, {.vehicle = "Car 1", .odometer = 10000, .quantity = 40});
#include "data/Connection.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace Builders {

// Inserts one row with the given column values (names are the test's own fixed texts).
qint64 insertRow(Connection& connection, const QString& table,
                 const std::vector<std::pair<QString, QVariant>>& values);

struct VehicleRow {
    QString idName{};
    QString fuelType1 = QStringLiteral("Petrol");
    QString fuelType2{};                  // empty: NULL
    std::optional<int> consumption{};     // VEHICLE.CONSUMPTION (method); empty: NULL
    std::optional<double> purchaseOdometer{};
    std::optional<double> maxOdometer{};
    std::optional<double> maxServiceCost{};
    std::optional<double> alarm1{};
    std::optional<double> alarm2{};
    QDate renewal{};
    bool active = true;
    QString distanceUnit = QStringLiteral("km");
};
qint64 addVehicle(Connection& connection, const VehicleRow& row);

struct FillRow {
    QString vehicle{};
    double odometer = 0;
    double quantity = 40;
    bool full = true;
    bool missed = false;
    QString fuelType = QStringLiteral("Petrol");
    QDate date = QDate(2024, 1, 1);
    double cost = 0;
    QString brand{};  // a LIST value; empty: NULL
    QString dealer{}; // a PARTNER name; empty: NULL
    std::optional<double> unitPrice{};
    std::optional<double> consumption{};
};
qint64 addFill(Connection& connection, const FillRow& row);
// Sixteen fill-ups of Petrol and LPG from 1000 to 4200, full, partial and one missed (Petrol
// at 2000), with no computed figures; their IDs in odometer order.
std::vector<qint64> addPetrolAndLpgChain(Connection& connection, const QString& vehicle);

struct ReadingRow {
    QString vehicle{};
    double odometer = 0;
    QString source = QStringLiteral("Fuel");
    QDate date = QDate(2024, 1, 1);
};
qint64 addReading(Connection& connection, const ReadingRow& row);

struct ServiceRow {
    QString vehicle{};
    QString name = QStringLiteral("Service");
    double totalCost = 0;
    std::optional<int> type{};
    QDate dueDate{};
    std::optional<double> dueOdometer{};
    bool closed = false;
};
qint64 addService(Connection& connection, const ServiceRow& row);

struct ExpenseRow {
    QString vehicle{};
    QString name = QStringLiteral("Expense");
    double total = 0;
    int mid = 5; // origin: the expense module
    QDate reminder{};
    bool closed = false;
    qint64 sid = 0; // the origin record's ID; 0: none
};
qint64 addExpense(Connection& connection, const ExpenseRow& row);

// An older per-vehicle tire record (TIRE) with its cost.
struct TireRecordRow {
    QString vehicle{};
    double cost = 0;
    QDate checkDate{};
    bool inUse = true;
};
qint64 addTireRecord(Connection& connection, const TireRecordRow& row);

struct InsuranceRow {
    QString vehicle{};
    QString company = QStringLiteral("Insurer Ltd");
    QString reference = QStringLiteral("POLICY-1");
    QDate dueDate{};
    bool active = true;
};
qint64 addInsurance(Connection& connection, const InsuranceRow& row);

struct ReminderRow {
    QString vehicle{};
    QString name = QStringLiteral("Reminder");
    QDate startDate{};
    QDate endDate{};
    std::optional<double> startOdo{};
    std::optional<double> endOdo{};
    bool active = true;
};
qint64 addReminder(Connection& connection, const ReminderRow& row);

struct PartRow {
    QString partNumber{};
    QString name = QStringLiteral("Part");
    bool tracked = true;
    bool active = true;
    std::optional<double> minimumStock{};
    std::optional<double> maximumStock{};
};
qint64 addPart(Connection& connection, const PartRow& row);

// A stock batch (PARTINVENTORY) of a catalogue item.
struct BatchRow {
    QString partNumber{};
    double inStock = 0;
};
qint64 addBatch(Connection& connection, const BatchRow& row);

// A document (DOCUMENT) as the Document page stores it, with its file when bytes are given.
struct DocumentRow {
    QString vehicle{}; // empty: NULL
    QString name = QStringLiteral("Document");
    bool active = true;
    QDate expiration{};
    QByteArray file{}; // null: no file
    QString path{};
    QString createdBy = QStringLiteral("admin"); // empty: never saved through the page
    QString modifiedOn = QStringLiteral("2024-01-02 03:04:05.678");
};
qint64 addDocument(Connection& connection, const DocumentRow& row);

// A picture of a vehicle (PICTURE), likewise.
struct PictureRow {
    QString vehicle{};
    QString name = QStringLiteral("Picture");
    QByteArray picture{};
    QString path{};
    QString createdBy = QStringLiteral("admin");
    QString modifiedOn = QStringLiteral("2024-01-02 03:04:05.678");
};
qint64 addPicture(Connection& connection, const PictureRow& row);

// A note about a vehicle (NOTE).
struct NoteRow {
    QString vehicle{};
    QString name = QStringLiteral("Note");
    QDate date = QDate(2024, 1, 1);
    std::optional<double> odometer{};
    bool closed = false;
    QDate reminder{};
};
qint64 addNote(Connection& connection, const NoteRow& row);

// A user who logs in with `password` (stored as a quick hash).
struct UserRow {
    QString name{};
    QString password = QStringLiteral("pw");
    bool administrator = false;
    QString modules{};
    QString level{};
};
qint64 addUser(Connection& connection, const UserRow& row);

// A tire of the inventory (TIRES), free unless a vehicle and position are given.
struct TireRow {
    QString tireId{};
    QString vehicle{}; // empty: not mounted
    std::optional<int> position{};
    bool inactive = false;
    std::optional<double> mileage{};
    QDate purchased = QDate(2024, 1, 1);
};
qint64 addTire(Connection& connection, const TireRow& row);
// A part line of a service (PARTUSED); fuel marks the used-part row of a fill-up.
struct PartLineRow {
    qint64 service = 0; // SID
    QString vehicle{};
    double total = 0;   // TOTALPRICE
    bool fuel = false;
};
qint64 addPartLine(Connection& connection, const PartLineRow& row);

// A labour line of a service (LABORUSED).
struct LabourLineRow {
    qint64 service = 0; // SID
    QString vehicle{};
    double total = 0;   // TOTALLABPRICE
};
qint64 addLabourLine(Connection& connection, const LabourLineRow& row);

// A task line of a work order (WOITEMS), unsent and open, as "Add to work order" leaves it: the
// order's code, name, vehicle and due date, the task's code, name and labour price.
qint64 addWorkOrderLine(Connection& connection, qint64 orderId, qint64 taskId);

// A task of the catalogue (SERVICEITEM).
struct TaskRow {
    QString code = QStringLiteral("SI_0001");
    QString name = QStringLiteral("Oil change");
    int type = 1; // TASKTYPE: 1 service, 2 expense, 3 labour; 0: NULL
    std::optional<double> totalLabourPrice{};
    bool active = true;
    QString group{}; // a LIST value; empty: NULL
};
qint64 addTask(Connection& connection, const TaskRow& row);
// A trip of a vehicle (TRIP); the driver must be a PEOPLE row, when given.
struct TripRow {
    QString vehicle{};
    QString tripId = QStringLiteral("TRP_1");
    QString name = QStringLiteral("Trip");
    QString driver{}; // empty: NULL
    QDate dateFrom = QDate(2024, 1, 1);
    std::optional<double> cost{};
    std::optional<double> income{};
    bool closed = false;
};
qint64 addTrip(Connection& connection, const TripRow& row);

} // namespace Builders
